# The version is written twice: in project() and in include/varok/version.h, which clients
# compile. Configuring stops when the two differ, so a release cannot ship headers that name
# another version than its library, package files and version resource.
#
# Included after project(), it checks the project's header against PROJECT_VERSION. As a script,
# `cmake -DHEADER=version.h -DVERSION=X.Y.Z -P VarokVersion.cmake` checks any header (the tests').

# Fails unless `header` defines VAROK_VERSION_MAJOR, _MINOR, _PATCH and VAROK_VERSION as `version`.
function(varok_check_version_header header version)
  file(STRINGS ${header} lines REGEX "^#define VAROK_VERSION(_MAJOR|_MINOR|_PATCH)? ")
  set(text)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#define VAROK_VERSION_(MAJOR|MINOR|PATCH) ([0-9]+)$")
      set(part_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    elseif(line MATCHES "^#define VAROK_VERSION \"([^\"]*)\"$")
      set(text ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(parts "${part_MAJOR}.${part_MINOR}.${part_PATCH}")
  if(NOT parts STREQUAL version OR NOT text STREQUAL version)
    message(FATAL_ERROR "${header} says ${parts} (\"${text}\") but the project's version is "
      "${version}: change both together")
  endif()
endfunction()

# The version policy, in one place. While the major version is 0 a new minor version may change
# the binary contract, so the versions that keep one contract are those of one minor: the SONAME
# is libvarok.so.0.MINOR (libvarok.so.0.2), the .deb runtime package libvarok0.MINOR, its shlibs
# ask for this version or a later one of that package, and the CMake version file and
# VAROK_VERSION_COMPATIBLE accept the same minor only. From 1.0 on the major alone names the
# contract (libvarok.so.1, libvarok1).
#
# varok_soversion(major minor out): the SONAME's version of a release.
function(varok_soversion major minor out)
  if(major EQUAL 0)
    set(${out} ${major}.${minor} PARENT_SCOPE)
  else()
    set(${out} ${major} PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  varok_check_version_header(${HEADER} ${VERSION})
else()
  varok_check_version_header(${PROJECT_SOURCE_DIR}/include/varok/version.h ${PROJECT_VERSION})
  varok_soversion(${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} VAROK_SOVERSION)
  # Configure again when the header changes, so that the comparison cannot go stale.
  set_property(DIRECTORY APPEND PROPERTY
    CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/varok/version.h)
endif()
