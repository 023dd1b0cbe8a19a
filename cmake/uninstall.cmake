# cmake -DMANIFEST=BUILD/install_manifest.txt -P uninstall.cmake
#
# Removes each file and link the manifest names, then the folders of varok's own (those named
# varok, include/varok, lib/cmake/varok, share/doc/varok, and the folders inside them) that this
# leaves empty. Folders shared
# with other software (bin, lib, share/man/...) stay, empty or not. A file already gone is
# reported and skipped; one that cannot be removed fails the run.
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR
    "no ${MANIFEST}: nothing was installed from this build (or it was uninstalled)")
endif()
file(STRINGS "${MANIFEST}" files)
set(own_folders)
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      message(FATAL_ERROR "could not remove ${file}")
    endif()
  else()
    message(STATUS "Not there: ${file}")
  endif()
  # The file's folders from its own up to the outermost one named varok.
  get_filename_component(folder "${file}" DIRECTORY)
  while(folder MATCHES "/varok(/|$)")
    list(APPEND own_folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES own_folders)
list(SORT own_folders ORDER DESCENDING)  # a folder after the folders inside it
foreach(folder IN LISTS own_folders)
  file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    file(REMOVE_RECURSE "${folder}")  # empty: removes the folder alone
  endif()
endforeach()
file(REMOVE "${MANIFEST}")
