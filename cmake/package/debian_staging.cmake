# Run by CPack on the staging folder of the .deb packages, before it packs them (see
# VarokPackaging.cmake). For each package it adds what Debian asks of one and a plain install does
# not carry:
#   usr/share/doc/PACKAGE/copyright             the licence, in Debian's machine-readable form
#   usr/share/doc/PACKAGE/changelog.Debian.gz   the entry of this version, compressed as dpkg does
#   usr/share/lintian/overrides/PACKAGE          the lintian tags that do not apply, each with why
# and it compresses the manual pages.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(gzip gzip REQUIRED)

# The copyright file: the MIT licence's text as a License paragraph (a blank line is " .").
file(STRINGS "${CPACK_VAROK_LICENSE_FILE}" licence_lines)
set(licence_text "")
foreach(line IN LISTS licence_lines)
  if(line STREQUAL "")
    string(APPEND licence_text " .\n")
  else()
    string(APPEND licence_text " ${line}\n")
  endif()
endforeach()
# LICENSE's own first lines (title and copyright) go in the fields above the text.
string(REGEX REPLACE "^ MIT License\n \\.\n [^\n]*\n \\.\n" "" licence_text "${licence_text}")
set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: varok

Files: *
Copyright: 2026 the varok developers
License: Expat
${licence_text}")

# CPack's DEB generator gives a package with a shared library postinst and postrm scripts that
# run ldconfig, and offers no way to leave them out but scripts of one's own in their place; the
# package's ldconfig trigger does the same work, so the calls are redundant, not wrong.

foreach(entry IN LISTS CPACK_VAROK_DEB_PACKAGES)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 component)
  list(GET entry 1 package)
  set(root "${CPACK_TEMPORARY_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
  if(NOT IS_DIRECTORY "${root}")
    message(FATAL_ERROR "debian_staging: no staging folder ${root}")
  endif()
  set(doc "${root}/share/doc/${package}")
  file(MAKE_DIRECTORY "${doc}")
  file(WRITE "${doc}/copyright" "${copyright}")
  file(WRITE "${doc}/changelog.Debian" "varok (${CPACK_VAROK_DEBIAN_VERSION}) unstable; urgency=medium

  * Release ${CPACK_PACKAGE_VERSION}: the upstream CHANGELOG.md lists its changes.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${CPACK_VAROK_DEBIAN_DATE}
")
  file(GLOB_RECURSE pages "${root}/share/man/*.[1-9]")
  foreach(file IN ITEMS "${doc}/changelog.Debian" ${pages})
    execute_process(COMMAND ${gzip} -9nf "${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "debian_staging: gzip failed on ${file}")
    endif()
  endforeach()
  set(overrides "")
  if(component STREQUAL "runtime")
    set(overrides
      "# CPack writes postinst and postrm that call ldconfig, besides the ldconfig trigger.\n"
      "${package}: maintscript-calls-ldconfig [postinst]\n"
      "${package}: maintscript-calls-ldconfig [postrm]\n")
  endif()
  # The changelog has one entry, so lintian takes the package for a first upload to Debian, which
  # closes the bug that asked for it. These packages are built outside Debian: there is no such bug.
  file(WRITE "${root}/share/lintian/overrides/${package}"
    "# Built outside Debian: no request for the package (ITP bug) to close.\n"
    "${package}: initial-upload-closes-no-bugs\n"
    ${overrides})
endforeach()
