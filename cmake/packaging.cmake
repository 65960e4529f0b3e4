# The Debian packages: `cpack -G DEB` in a build folder gives talvero_<version>_<arch>.deb with
# everything the install rules put in the component talvero (programs in /usr/bin, manual pages,
# the documentation, the demo menu and a login.conf as examples) and, where the window is built,
# talvero-window_<version>_<arch>.deb with the window alone, which depends on the first, so that a
# console kiosk installs none of the window's libraries. Build the packages from a build configured
# with -DTALVERO_STATIC=OFF -DCMAKE_INSTALL_PREFIX=/usr, so that the programs use the system's
# shared libraries (security updates reach them) and Depends is worked out from them.

set(talvero_docdir ${CMAKE_INSTALL_DATADIR}/doc/talvero)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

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
  ${CMAKE_SOURCE_DIR}/packaging/changelog DESTINATION ${talvero_docdir} COMPONENT talvero)
# The README links the guides by their place in the repository.
install(FILES ${CMAKE_SOURCE_DIR}/docs/administrators.md ${CMAKE_SOURCE_DIR}/docs/developers.md
  DESTINATION ${talvero_docdir}/docs COMPONENT talvero)
install(FILES ${CMAKE_SOURCE_DIR}/docs/images/menu.png ${CMAKE_SOURCE_DIR}/docs/images/window.png
  DESTINATION ${talvero_docdir}/docs/images COMPONENT talvero)
install(FILES ${example_paths} DESTINATION ${talvero_docdir}/examples/demo COMPONENT talvero)
install(FILES ${CMAKE_SOURCE_DIR}/docs/examples/login.conf DESTINATION ${talvero_docdir}/examples
  COMPONENT talvero)
# Only the package's: an install of the whole build (cmake --install) leaves it out.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME talvero COMPONENT talvero
  EXCLUDE_FROM_ALL)
if(TARGET talvero-window)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${CMAKE_SOURCE_DIR}/packaging/changelog
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/talvero-window COMPONENT window)
endif()

# As the packages of login shells do: the shell is in /etc/shells while it is installed.
set(shell_path ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/talvero-shell)
foreach(script postinst postrm)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${script}.in ${CMAKE_BINARY_DIR}/packaging/${script}
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
endforeach()

set(CPACK_PACKAGE_NAME talvero)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "TALVERO maintainers <maintainers@talvero.invalid>")
# Each package's description: the synopsis line, then the extended description.
set(CPACK_DEBIAN_TALVERO_DESCRIPTION "DOS text-mode menu system for terminals
A full-screen menu of selections, each chosen by one key and optionally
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
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL talvero)
set(CPACK_DEBIAN_TALVERO_PACKAGE_NAME talvero)
# The shell runs the drive's DOS programs (.COM, .EXE) in DOSBox where it is installed.
set(CPACK_DEBIAN_TALVERO_PACKAGE_SUGGESTS dosbox)
set(CPACK_DEBIAN_TALVERO_PACKAGE_CONTROL_EXTRA
  ${CMAKE_BINARY_DIR}/packaging/postinst ${CMAKE_BINARY_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(TARGET talvero-window)
  list(APPEND CPACK_COMPONENTS_ALL window)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME talvero-window)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION x11)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "talvero (= ${PROJECT_VERSION})")
  set(CPACK_DEBIAN_WINDOW_DESCRIPTION "PC display window for the TALVERO menu system
The PC's display for the TALVERO menu system in a window of its own: the
80 x 25 screen in the PC's 8 x 16 font with its 16 colours, blinking text
and cursor, the border colour and the PC's beep. It runs the command shell
or another program in a pseudo-terminal.")
  # The window reads its font from console-data at run time.
  set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "console-data")
endif()
set(CPACK_STRIP_FILES ON)
# Debian keeps manual pages and changelogs gzipped.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/gzip_docs.cmake)
include(CPack)
