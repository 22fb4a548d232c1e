# Writes the site's service worker: the version and the list of the site's
# files, then the worker's code (web/service-worker.js).
#   cmake -DSITE=<site folder> -DSOURCE=<service-worker.js> -DFILES=<a;b;...> -P service_worker.cmake
# The version is the digest of every file's digest, so it changes whenever
# a file of the site does.
set(digests "")
foreach(file ${FILES})
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)
# The folders' own addresses (the page and the guide) are cached as well.
set(list "\"./\", \"guide/\"")
foreach(file ${FILES})
  string(APPEND list ",\n  \"${file}\"")
endforeach()
file(READ ${SOURCE} code)
file(WRITE ${SITE}/service-worker.js.new
     "// Made by the build from web/service-worker.js.\nconst VERSION = \"${version}\";\nconst FILES = [\n  ${list},\n];\n\n${code}")
file(RENAME ${SITE}/service-worker.js.new ${SITE}/service-worker.js)
