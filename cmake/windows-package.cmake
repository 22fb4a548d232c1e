# The download for Windows users: `cpack -G ZIP` in build/windows makes
# source-coding-kit-VERSION-win64.zip, one folder holding the programs, the
# three sample texts beside them (a program started by a double click looks
# for texts in its own folder, so typing "english" finds the sample),
# README.txt in Russian, the Russian guide as guide.html, the licence
# (LICENSE.txt) and the notices of what is linked in (COPYRIGHT.txt).
#
# README.txt is UTF-8 with a byte order mark and CR LF line ends: Notepad
# shows that correctly in every Windows version, while CP866 (the programs'
# own encoding) would show as garbage there, and UTF-8 without the mark is
# taken for the ANSI code page by Notepad before Windows 10.
include(${CMAKE_CURRENT_LIST_DIR}/windows-resources.cmake)
foreach(program ${KIT_PROGRAMS})
  install(TARGETS ${program} RUNTIME DESTINATION .)
endforeach()
install(FILES samples/english.txt samples/russian.txt samples/program.txt DESTINATION .)
install(FILES docs/windows/README.txt DESTINATION .)

# The kit's licence and the notices of what the programs are linked with
# (packaging/copyright, as the Debian package has them), with CR LF for
# Notepad.
foreach(text LICENSE packaging/copyright)
  get_filename_component(name ${text} NAME)
  string(TOUPPER ${name} name)
  configure_file(${text} ${CMAKE_BINARY_DIR}/windows/${name}.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/windows/${name}.txt DESTINATION .)
endforeach()

# The Russian guide as one HTML file, its pictures inside
# (cmake/windows/render_guide.mjs, with the page's marked).
find_program(KIT_NODE NAMES node nodejs REQUIRED)
set(kit_marked ${PROJECT_SOURCE_DIR}/web/node_modules/marked/lib/marked.esm.js)
if(NOT EXISTS ${kit_marked})
  message(FATAL_ERROR "marked is missing from web/node_modules: run scripts/install-deps windows")
endif()
set(kit_guide ${CMAKE_BINARY_DIR}/windows/guide.html)
file(GLOB kit_pictures ${PROJECT_SOURCE_DIR}/docs/*.png ${PROJECT_SOURCE_DIR}/docs/trees/*.png)
add_custom_command(OUTPUT ${kit_guide}
                   COMMAND ${KIT_NODE} ${CMAKE_CURRENT_LIST_DIR}/windows/render_guide.mjs ${kit_marked}
                           ${PROJECT_SOURCE_DIR}/docs/guide.ru.md ${kit_guide}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/windows/render_guide.mjs ${kit_marked}
                           ${PROJECT_SOURCE_DIR}/web/src/heading_id.js ${PROJECT_SOURCE_DIR}/web/src/guide.css
                           ${PROJECT_SOURCE_DIR}/docs/guide.ru.md ${kit_pictures}
                   VERBATIM)
add_custom_target(guide_html ALL DEPENDS ${kit_guide})
install(FILES ${kit_guide} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME source-coding-kit)
set(CPACK_PACKAGE_VENDOR "Source coding kit developers")
set(CPACK_PACKAGE_FILE_NAME source-coding-kit-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The programs are stripped when linked (cmake/windows-resources.cmake).
set(CPACK_STRIP_FILES OFF)
# The same commit, the same zip (cmake/windows/pack-dates.cmake).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows/pack-dates.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/windows/cpack-sources.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
     "set(KIT_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")\nset(KIT_PYTHON \"${KIT_PYTHON}\")\n")
include(CPack)
