# The Debian package: `cpack -G DEB` in a build folder gives talvero_<version>_<arch>.deb with
# everything the install rules install (programs in /usr/bin, manual pages, the documentation and
# the demo menu as an example). Build the package from a build configured with
# -DTALVERO_STATIC=OFF -DCMAKE_INSTALL_PREFIX=/usr, so that the programs use the system's shared
# libraries (security updates reach them) and Depends is worked out from them.

set(talvero_docdir ${CMAKE_INSTALL_DATADIR}/doc/talvero)

# The changelog's newest entry names the version the project builds.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^talvero \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with version ${PROJECT_VERSION}")
endif()

# The Debian copyright file: the holder and the licence text taken from LICENSE (blank lines of
# the text become " .", every line is indented by one blank).
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE license_lines)
set(license_holder "")
set(license_body "")
set(in_text FALSE)
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(license_holder "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Permission ")
    set(in_text TRUE)
  endif()
  if(in_text)
    if(line STREQUAL "")
      list(APPEND license_body " .")
    else()
      list(APPEND license_body " ${line}")
    endif()
  endif()
endforeach()
if(license_holder STREQUAL "" OR NOT in_text)
  message(FATAL_ERROR "LICENSE holds no copyright line or no licence text")
endif()
list(JOIN license_body "\n" license_text)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright
  @ONLY)

# The demo menu, written by the demo tool for the build host, as an example.
set(example_dir ${CMAKE_BINARY_DIR}/examples/demo)
set(example_files TALVERO.DAT MENU.BAT AUTOEXEC.BAT GUIDE.TXT)
list(TRANSFORM example_files PREPEND ${example_dir}/ OUTPUT_VARIABLE example_paths)
add_custom_command(OUTPUT ${example_paths}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${example_dir}
  COMMAND ${CMAKE_COMMAND} -E env PATH=/usr/bin:/bin $<TARGET_FILE:talvero-demo> ${example_dir}
          >/dev/null
  DEPENDS talvero-demo
  COMMENT "Writing the demo menu example")
add_custom_target(talvero_example ALL DEPENDS ${example_paths})

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/packaging/copyright
  ${CMAKE_SOURCE_DIR}/packaging/changelog DESTINATION ${talvero_docdir})
# The README links the guides by their place in the repository.
install(FILES ${CMAKE_SOURCE_DIR}/docs/administrators.md ${CMAKE_SOURCE_DIR}/docs/developers.md
  DESTINATION ${talvero_docdir}/docs)
install(FILES ${CMAKE_SOURCE_DIR}/docs/images/menu.png ${CMAKE_SOURCE_DIR}/docs/images/window.png
  DESTINATION ${talvero_docdir}/docs/images)
install(FILES ${example_paths} DESTINATION ${talvero_docdir}/examples/demo)

set(CPACK_PACKAGE_NAME talvero)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "TALVERO maintainers <maintainers@talvero.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS text-mode menu system for terminals")
# The synopsis is the summary above; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A full-screen menu of selections, each chosen by one key and optionally
guarded by a password, that runs a list of DOS commands; the menu shows
the date and a 12-hour clock and blanks the screen when idle. A setup
program edits the menu, its colours, passwords and commands, and a small
command shell plays the DOS command interpreter, so that the cycle of
AUTOEXEC.BAT, MENU.BAT, the menu program and PROCESSI.BAT runs on Linux.
The files keep their DOS formats to the byte.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# talvero-window reads its font from console-data at run time; the rest runs without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "console-data")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian keeps manual pages and changelogs gzipped.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/gzip_docs.cmake)
include(CPack)
