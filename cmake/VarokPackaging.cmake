# Packages made by CPack, into BUILD/packages:
#
#   Linux    .deb packages for the build's architecture (amd64 from linux-x64, i386 from
#            linux-x86), installing into /usr, split as Debian users expect:
#              libvarok0.2   the runtime component: libvarok.so.0.2 and what it links to (named
#                            after the SONAME, cmake/VarokVersion.cmake)
#              libvarok-dev  the development component: headers, libvarok.so, libvarok_text.a,
#                            the CMake package, the pkg-config files and the GDB printers
#              varok-tools   the tools component: the varok tool and its manual page
#            and libvarok0.2-dbgsym and varok-tools-dbgsym with the debug symbols that CPack
#            takes out of the binaries it packs. The runtime and development packages (and the
#            runtime's debug symbols) are Multi-Arch: same, so the amd64 and i386 ones install
#            side by side: every file they share with the other architecture's is the same file
#            (headers, documents), and the rest lies in the architecture's own library folder or
#            is named by its build (package/debian_multiarch.cmake writes the field).
#   Windows  two zips per target, each of the whole install in one folder: bin/ (varok.dll,
#            varok.exe), lib/ (varok.lib, varok_text.lib, libvarok.dll.a, libvarok_text.a,
#            varok.def, cmake/, pkgconfig/), include/varok/, share/varok/varok.natvis,
#            USAGE.txt, LICENSE and CHANGELOG.md; the binaries stripped.
#              varok-VERSION-windows-x86.zip (-x64)      the release: varok.dll and varok.exe
#                                                       built by mingw-w64 g++, the compiler of
#                                                       the binary contract
#              varok-VERSION-windows-x86-pdb.zip (-x64)  the same library and tool built by clang
#                                                       with CodeView, and their PDB files in
#                                                       bin/ (VAROK_CODEVIEW), for Visual Studio
#                                                       and WinDbg
#            Only the binaries differ: everything else is made alike in both builds (varok.lib
#            from varok.def, varok_text.lib by clang in MSVC's ABI).
#
# The package presets make them: deb-x64 and deb-x86 from builds of their own (the linux presets'
# without tests, installed into /usr with Debian's multiarch library folder), zip-x86 and zip-x64
# from the windows-x86 and windows-x64 builds, zip-x86-pdb and zip-x64-pdb from builds of their
# own by clang:
#   cmake --preset deb-x64 && cmake --build --preset deb-x64 && cpack --preset deb-x64
#   cmake --build --preset windows-x64 && cpack --preset zip-x64
#   cmake --preset zip-x64-pdb && cmake --build --preset zip-x64-pdb && cpack --preset zip-x64-pdb
# The Debian specifics (each package's copyright, changelog.Debian.gz and lintian overrides, the
# compressed manual page) are made in the staging folder by package/debian_staging.cmake, so that
# a plain install never carries them.
set(CPACK_PACKAGE_NAME varok)
set(CPACK_PACKAGE_VENDOR "the varok developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
set(VAROK_PACKAGE_MAINTAINER "the varok developers <varok@example.org>"
  CACHE STRING "The Maintainer of the .deb packages")
set(CPACK_PACKAGE_CONTACT "${VAROK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

if(WIN32)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "runtime support for separately built modules")
  set(CPACK_GENERATOR ZIP)
  # The name the tree's usage text gives it (cmake/VarokInstall.cmake).
  get_property(CPACK_PACKAGE_FILE_NAME GLOBAL PROPERTY VAROK_ZIP_NAME)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL runtime development tools)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SOURCE varok)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VAROK_PACKAGE_MAINTAINER}")
  # The debug symbols go into a -dbgsym package beside each one, which CPack makes by taking them
  # out of the binaries it packs; CPack's own stripping would leave none to take.
  set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
  set(CPACK_STRIP_FILES OFF)
  # The runtime package's shlibs file: "libvarok 0.2 libvarok0.2 (>= 0.2.0-1)". The SONAME
  # changes with every minor version while the major is 0 (cmake/VarokVersion.cmake), and the
  # package's name with it, so a program built against this version asks for it or a later 0.2.x,
  # which keeps the binary contract, and never for a 0.3, which is another package.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  # The library cache is renewed by dpkg's ldconfig trigger (CPack's own postinst and postrm call
  # ldconfig as well, which lintian notes: see package/debian_staging.cmake).
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/package/debian/triggers)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(varok_deb_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
  else()
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  endif()

  # Each package's synopsis is the first line of its component's description (CPack puts
  # CPACK_PACKAGE_DESCRIPTION_SUMMARY there instead when it is set, which the DEB branch leaves
  # alone).
  set(varok_runtime_package libvarok${VAROK_SOVERSION})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${varok_runtime_package})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "shared values for separately built C++ modules (library)
varok lets a host application and plug-in modules built by other compilers
share values in one process: a 12-byte tagged value with reference-counted
strings and sequences, readers of numbers, durations and dates, a
copy-on-write string, case-insensitive name maps, a registry of table
formats and one of the modules' threads.

This package holds the shared library.")

  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvarok-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${varok_runtime_package} (= ${varok_deb_version})")
  set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "headers and static text readers for developing with varok
varok lets a host application and plug-in modules built by other compilers
share values in one process.

This package holds the C++17 headers, the link to the shared library, the
static library of the text readers (varok-text), the CMake package
(find_package(varok)), the pkg-config files and GDB's pretty-printers of
varok's values.")

  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME varok-tools)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
  set(CPACK_COMPONENT_TOOLS_DESCRIPTION "command-line tool that shows how varok reads texts
varok lets a host application and plug-in modules built by other compilers
share values in one process.

This package holds the varok tool, which shows how the library reads texts
as booleans, numbers, durations and dates, and runs a demo of its table
formats.")

  # The run-time dependencies of the binaries. dpkg-shlibdeps finds them for the host's own
  # architecture; an i386 build made by g++ -m32 links the multilib copies of the same libraries,
  # which belong to other packages, so there they are named by hand: those the amd64 build is
  # given, which the same compiler and C library need on i386 as well.
  if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE STREQUAL "amd64")
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The tool links libvarok.so.0 of the runtime package's staging folder, where CPack puts it.
    set(varok_staging ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/Linux/DEB/varok-${PROJECT_VERSION}-Linux)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${varok_staging}/runtime/usr/${CMAKE_INSTALL_LIBDIR})
    set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${varok_runtime_package} (= ${varok_deb_version})")
  else()
    set(varok_i386_depends "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
    set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${varok_i386_depends}")
    set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS
      "${varok_runtime_package} (= ${varok_deb_version}), ${varok_i386_depends}")
  endif()

  # What package/debian_staging.cmake needs to know (CPack hands it the CPACK_ variables).
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package/debian_staging.cmake)
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package/debian_multiarch.cmake)
  set(CPACK_VAROK_DEB_PACKAGES
    runtime=${varok_runtime_package} development=libvarok-dev tools=varok-tools)
  # The tool is no library: its package is foreign, one architecture's serves any other's.
  set(CPACK_VAROK_MULTIARCH ${varok_runtime_package}=same libvarok-dev=same
    ${varok_runtime_package}-dbgsym=same varok-tools=foreign)
  set(CPACK_VAROK_LICENSE_FILE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_VAROK_DEBIAN_VERSION ${varok_deb_version})
  set(CPACK_VAROK_DEBIAN_DATE "Fri, 25 Dec 2026 00:00:00 +0000")  # the release's day
endif()

set(CPACK_COMPONENT_RUNTIME_DISPLAY_NAME "varok library")
set(CPACK_COMPONENT_DEVELOPMENT_DISPLAY_NAME "varok development files")
set(CPACK_COMPONENT_TOOLS_DISPLAY_NAME "varok tool")
include(CPack)
