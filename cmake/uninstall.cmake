# The uninstall target: `cmake --build BUILD --target uninstall` (as root where the install was)
# takes away what `cmake --install BUILD` put in place: every file of install_manifest.txt, then
# the folders that install made, when they are empty. The first install rule (this one, included
# before any other) notes which of the install's folders are missing at that moment; a later
# install adds to the note, the uninstall removes it. An install of components alone (the Debian
# packages) makes no note.
set(talvero_install_folders
  ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1
  ${CMAKE_INSTALL_DATADIR}/doc/talvero/docs/images ${CMAKE_INSTALL_DATADIR}/doc/talvero/examples/demo
  ${CMAKE_INSTALL_DATADIR}/doc/talvero-window)
set(talvero_folder_note ${CMAKE_BINARY_DIR}/install_folders.txt)
install(CODE "set(talvero_install_folders \"${talvero_install_folders}\")
set(talvero_folder_note \"${talvero_folder_note}\")
set(talvero_uninstall_step note)
include(\"${CMAKE_CURRENT_LIST_DIR}/uninstall_steps.cmake\")")
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -Dtalvero_uninstall_step=remove
          -Dtalvero_manifest=${CMAKE_BINARY_DIR}/install_manifest.txt
          -Dtalvero_folder_note=${talvero_folder_note}
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall_steps.cmake
  COMMENT "Removing the installed files and the folders the install made"
  VERBATIM)
