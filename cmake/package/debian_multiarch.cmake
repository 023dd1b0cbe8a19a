# Run by CPack once it has built the .deb packages, before it copies them out (see
# VarokPackaging.cmake): gives each package named in CPACK_VAROK_MULTIARCH (PACKAGE=VALUE) its
# Multi-Arch field, which CPack's DEB generator does not write. Each such package is unpacked,
# the field added to its control file after Architecture, and the package built again by
# dpkg-deb from the same files (owned by root, as CPack packs them). cpack goes on after an error
# here, so scripts/check-debs.sh reads the field of every package it makes.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(dpkg_deb dpkg-deb REQUIRED)

foreach(file IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${file}" NAME)
  if(NOT name MATCHES "^([^_]+)_[^_]+_[^_.]+\\.d?deb$")
    continue()
  endif()
  set(package ${CMAKE_MATCH_1})
  set(value "")
  foreach(entry IN LISTS CPACK_VAROK_MULTIARCH)
    if(entry MATCHES "^([^=]+)=(.+)$" AND CMAKE_MATCH_1 STREQUAL package)
      set(value ${CMAKE_MATCH_2})
    endif()
  endforeach()
  if(value STREQUAL "")
    continue()
  endif()

  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/multiarch/${package}")
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${tree}")
  execute_process(COMMAND ${dpkg_deb} --raw-extract "${file}" "${tree}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "debian_multiarch: dpkg-deb could not unpack ${name}")
  endif()
  file(READ "${tree}/DEBIAN/control" control)
  if(control MATCHES "\nMulti-Arch:")
    message(FATAL_ERROR "debian_multiarch: ${name} has a Multi-Arch field already")
  endif()
  string(REGEX REPLACE "(^|\n)(Architecture: [^\n]*\n)" "\\1\\2Multi-Arch: ${value}\n" control
    "${control}")
  if(NOT control MATCHES "Architecture: [^\n]*\nMulti-Arch: ${value}\n")
    message(FATAL_ERROR "debian_multiarch: no Architecture field in the control file of ${name}")
  endif()
  file(WRITE "${tree}/DEBIAN/control" "${control}")
  execute_process(COMMAND ${dpkg_deb} --root-owner-group -Zgzip --build "${tree}" "${file}"
    OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "debian_multiarch: dpkg-deb could not build ${name} again")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
