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

if(CMAKE_SCRIPT_MODE_FILE)
  varok_check_version_header(${HEADER} ${VERSION})
else()
  varok_check_version_header(${PROJECT_SOURCE_DIR}/include/varok/version.h ${PROJECT_VERSION})
  # Configure again when the header changes, so that the comparison cannot go stale.
  set_property(DIRECTORY APPEND PROPERTY
    CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/varok/version.h)
endif()
