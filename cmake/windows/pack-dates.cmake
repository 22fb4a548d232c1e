# Run by cpack on the zip it has made (CPACK_POST_BUILD_SCRIPTS): the zip is
# written again in the order of its names, every entry dated
# SOURCE_DATE_EPOCH when that is set, else the time of the commit the sources
# are at, so that the same commit packs to the same zip whenever and wherever
# it is built (cmake/windows/repack_zip.py).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${KIT_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR epoch STREQUAL "")
    message(FATAL_ERROR "no SOURCE_DATE_EPOCH and no git commit to take the zip's date from")
  endif()
endif()
foreach(package ${CPACK_PACKAGE_FILES})
  execute_process(COMMAND ${KIT_PYTHON} ${KIT_SOURCE_DIR}/cmake/windows/repack_zip.py ${package} ${epoch}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
