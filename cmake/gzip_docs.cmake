# Run by CPack on the staged files before the package is made: manual pages and the changelog are
# gzipped as Debian keeps them (best compression, no name or time stamp inside).
find_program(gzip_program gzip REQUIRED)
# Each package's files are staged in a folder of their own below the temporary folder.
file(GLOB_RECURSE docs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER docs INCLUDE REGEX "/share/man/man[1-9]/[^/]+\\.[1-9]$|/share/doc/[^/]+/changelog$")
foreach(doc IN LISTS docs)
  execute_process(COMMAND ${gzip_program} -9nf ${doc} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${doc}")
  endif()
endforeach()
