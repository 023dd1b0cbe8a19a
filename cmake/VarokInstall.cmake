# Installation of the production library: the public headers, libvarok.so with its version and
# SONAME (or varok.dll with its import library and .def), the static text readers libvarok_text.a,
# a CMake package giving varok::varok and varok::text, and a pkg-config file for each (varok,
# varok-text). Included from src/CMakeLists.txt once the targets exist.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VAROK_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/varok)

# Only include/varok holds public headers; nothing under src/ is ever installed.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/varok
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")

install(TARGETS varok varok_text EXPORT varokTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
  # The .def lets other toolchains make their own import library for varok.dll.
  install(FILES ${PROJECT_BINARY_DIR}/src/varok.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
  # varok.lib beside libvarok.dll.a, for modules linked by MSVC's linker or lld-link.
  install(FILES ${VAROK_MSVC_IMPORT_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

install(EXPORT varokTargets
  NAMESPACE varok::
  FILE varokTargets.cmake
  DESTINATION ${VAROK_CMAKE_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/package/varokConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/varokConfig.cmake
  INSTALL_DESTINATION ${VAROK_CMAKE_PACKAGE_DIR})
# Same major version, same pointer size: a 32-bit build never satisfies a 64-bit consumer.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/varokConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/package/varokConfig.cmake
  ${PROJECT_BINARY_DIR}/package/varokConfigVersion.cmake
  DESTINATION ${VAROK_CMAKE_PACKAGE_DIR})

# varok.pc finds its prefix from its own place, so the tree may be installed with
# `cmake --install --prefix` anywhere or moved after installation.
file(RELATIVE_PATH VAROK_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" VAROK_PC_TO_PREFIX "${VAROK_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/varok.pc.in ${PROJECT_BINARY_DIR}/package/varok.pc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/varok-text.pc.in ${PROJECT_BINARY_DIR}/package/varok-text.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/varok.pc ${PROJECT_BINARY_DIR}/package/varok-text.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
