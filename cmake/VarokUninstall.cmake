# The uninstall target: `cmake --build BUILD --target uninstall` removes every file that the last
# `cmake --install` of this build put down (install_manifest.txt), wherever its prefix was.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
    -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the files of the last install"
  VERBATIM)
