# Installation of the production library: the public headers, libvarok.so with its version and
# SONAME (or varok.dll with its import library and .def), the static text readers libvarok_text.a,
# a CMake package giving varok::varok and varok::text, and a pkg-config file for each (varok,
# varok-text). Included from src/CMakeLists.txt once the targets exist.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VAROK_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/varok)

#
# Every rule names its component, which the packages are made of (cmake/VarokPackaging.cmake):
#   runtime      what a program that uses varok needs at run time: libvarok.so.0.2 (varok.dll)
#   development  headers, the .so link and import libraries, libvarok_text.a, CMake and pkg-config
#   tools        the varok tool
#   licence      LICENSE and CHANGELOG.md (the .deb packages carry them in Debian's own form)
# A plain `cmake --install` installs all of them.

# Only include/varok holds public headers; nothing under src/ is ever installed. Every header
# there is installed, so a new one needs no rule of its own; platform_layer.h declares the Linux
# library's own thread functions, which varok.dll does not have, so Windows installs go without it.
if(WIN32)
  set(varok_header_exclude PATTERN platform_layer.h EXCLUDE)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/varok
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT development
  FILES_MATCHING PATTERN "*.h" ${varok_header_exclude})

install(TARGETS varok varok_text EXPORT varokTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
  # The .def lets other toolchains make their own import library for varok.dll.
  install(FILES ${PROJECT_BINARY_DIR}/src/varok.def
    DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  # varok.lib beside libvarok.dll.a, for modules linked by MSVC's linker or lld-link.
  install(FILES ${VAROK_MSVC_IMPORT_LIBRARY}
    DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endif()

# Visual Studio's views of the shared layouts, for MSVC users of the Windows tree, and the
# tree's usage text at its top: what each folder holds, how to link from MSVC and mingw-w64.
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/tools/natvis/varok.natvis
    DESTINATION ${CMAKE_INSTALL_DATADIR}/varok COMPONENT development)
  set(VAROK_VERSION ${PROJECT_VERSION})
  set(VAROK_VERSION_MAJOR_MINOR ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(VAROK_WINDOWS_TARGET 64-bit)
    set(VAROK_WINDOWS_BITS 64)
    set(VAROK_WINDOWS_ARCH x64)
  else()
    set(VAROK_WINDOWS_TARGET 32-bit)
    set(VAROK_WINDOWS_BITS 32)
    set(VAROK_WINDOWS_ARCH x86)
  endif()
  # The tree is one of two zips (cmake/VarokPackaging.cmake, which names the zip so): the
  # release, whose binaries g++ builds, or the PDB zip of a CodeView build, with its PDB files.
  set(VAROK_ZIP_NAME varok-${PROJECT_VERSION}-windows-${VAROK_WINDOWS_ARCH})
  if(VAROK_CODEVIEW)
    string(APPEND VAROK_ZIP_NAME -pdb)
    set(VAROK_THIS_ZIP "the PDB zip")
    set(VAROK_PDB_FILES "bin\\varok.dll.pdb        its debug information (CodeView), for Visual Studio and WinDbg
bin\\varok.exe.pdb        the tool's debug information
")
  else()
    set(VAROK_THIS_ZIP "the release zip")
    set(VAROK_PDB_FILES "")
  endif()
  set_property(GLOBAL PROPERTY VAROK_ZIP_NAME ${VAROK_ZIP_NAME})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/package/windows_usage.txt
    ${PROJECT_BINARY_DIR}/package/USAGE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/package/USAGE.txt DESTINATION . COMPONENT licence)
endif()

# The licence and the history: at the top of a Windows tree (the zip), in share/doc/varok elsewhere.
if(WIN32)
  set(varok_doc_dir .)
else()
  set(varok_doc_dir ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${varok_doc_dir} COMPONENT licence)

install(EXPORT varokTargets
  NAMESPACE varok::
  FILE varokTargets.cmake
  DESTINATION ${VAROK_CMAKE_PACKAGE_DIR}
  COMPONENT development)
set(VAROK_DOC_DIR ${varok_doc_dir})
set(VAROK_INSTALL_LIB_DIR ${CMAKE_INSTALL_LIBDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/package/varokConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/varokConfig.cmake
  INSTALL_DESTINATION ${VAROK_CMAKE_PACKAGE_DIR}
  PATH_VARS VAROK_DOC_DIR VAROK_INSTALL_LIB_DIR)
# The same major version and, before 1.0, the same minor; the same pointer size: a 32-bit build
# never satisfies a 64-bit consumer (the rules are in the file itself).
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/varokConfigVersion.cmake.in
  ${PROJECT_BINARY_DIR}/package/varokConfigVersion.cmake @ONLY)
install(FILES
  ${PROJECT_BINARY_DIR}/package/varokConfig.cmake
  ${PROJECT_BINARY_DIR}/package/varokConfigVersion.cmake
  DESTINATION ${VAROK_CMAKE_PACKAGE_DIR}
  COMPONENT development)

# varok.pc finds its prefix from its own place, so the tree may be installed with
# `cmake --install --prefix` anywhere or moved after installation. A build for /usr (the .deb
# packages) names /usr itself: pkg-config then leaves out the -I and -L of the system's own folders.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(VAROK_PC_PREFIX /usr)
else()
  file(RELATIVE_PATH VAROK_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
  string(REGEX REPLACE "/$" "" VAROK_PC_TO_PREFIX "${VAROK_PC_TO_PREFIX}")
  set(VAROK_PC_PREFIX "\${pcfiledir}/${VAROK_PC_TO_PREFIX}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/varok.pc.in ${PROJECT_BINARY_DIR}/package/varok.pc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/varok-text.pc.in ${PROJECT_BINARY_DIR}/package/varok-text.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/varok.pc ${PROJECT_BINARY_DIR}/package/varok-text.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)
