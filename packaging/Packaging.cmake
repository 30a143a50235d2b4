# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# Installation (`cmake --install`) and the Debian packages (CPack, see scripts/package).
#
# The game:      vexil, vexil-tool, the help pages and the fresh players file, the menu entry,
#                its icons, the AppStream metainfo and the manual pages.   -> package "vexil"
# The club:      vexil-club, its systemd unit (not enabled) and settings.  -> package "vexil-club"
#
# The game's programs go where Debian puts games (<prefix>/games), what they read in
# <prefix>/share/games/vexil; the game finds it from its own folder, so the prefix can be
# anything. Both packages carry the project's licences as Debian's machine-readable copyright
# file, made from the REUSE information of the tree, and a changelog.

set(VEXIL_DATA_DIR "${VEXIL_INSTALL_GAMEDATADIR}")
set(VEXIL_COPYRIGHT "2026 The makers of Vexil <vexil@example.org>")
set(VEXIL_APP_ID "org.example.vexil.Vexil")
set(_pkg "${CMAKE_CURRENT_LIST_DIR}")

# The fresh players file an installation starts new players' data folders from: always made
# anew, never the build folder's own, which holds the developer's saves.
set(VEXIL_FRESH_PLAYERS "${CMAKE_BINARY_DIR}/share/Vexil.clb")
add_custom_command(OUTPUT "${VEXIL_FRESH_PLAYERS}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/share"
    COMMAND ${CMAKE_COMMAND} -E rm -f "${VEXIL_FRESH_PLAYERS}"
    COMMAND $<TARGET_FILE:vexil-tool> players new "${VEXIL_FRESH_PLAYERS}"
    DEPENDS vexil-tool
    VERBATIM)

# A file compressed as Debian wants it: best compression, no name nor time in the header.
function(vexil_debian_gzip input output)
  get_filename_component(_dir "${output}" DIRECTORY)
  add_custom_command(OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${_dir}"
      COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh "${input}" "${output}"
      DEPENDS "${input}"
      VERBATIM)
endfunction()

# Manual pages.
set(_man_pages "${_pkg}/man/vexil.6" "${_pkg}/man/vexil-tool.1")
set(_man_outputs)
foreach(_page IN LISTS _man_pages ITEMS "${_pkg}/man/vexil-club.8")
  get_filename_component(_name "${_page}" NAME)
  set(_out "${CMAKE_BINARY_DIR}/man/${_name}.gz")
  vexil_debian_gzip("${_page}" "${_out}")
  list(APPEND _man_outputs "${_out}")
endforeach()

# The changelog.
set(_changelog "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
vexil_debian_gzip("${_pkg}/changelog" "${_changelog}")

# Debian's copyright file: the tree's .reuse/dep5, after a first paragraph for everything else
# (the files that carry their licence in a header), and the text of each licence it names that
# Debian does not keep in /usr/share/common-licenses.
set(_copyright "${CMAKE_BINARY_DIR}/packaging/copyright")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/.reuse/dep5" "${PROJECT_SOURCE_DIR}/LICENSES")
file(READ "${PROJECT_SOURCE_DIR}/.reuse/dep5" _dep5)
string(FIND "${_dep5}" "\n\n" _header_end)
string(SUBSTRING "${_dep5}" 0 ${_header_end} _dep5_header)
math(EXPR _rest_start "${_header_end} + 2")
string(SUBSTRING "${_dep5}" ${_rest_start} -1 _dep5_rest)
set(_text "${_dep5_header}\n\nFiles: *\nCopyright: ${VEXIL_COPYRIGHT}\nLicense: GPL-3.0-or-later\n\n${_dep5_rest}")
file(GLOB _licences RELATIVE "${PROJECT_SOURCE_DIR}/LICENSES" "${PROJECT_SOURCE_DIR}/LICENSES/*.txt")
list(SORT _licences)
set(_common GPL-3.0-or-later=GPL-3 Apache-2.0=Apache-2.0)
foreach(_file IN LISTS _licences)
  string(REGEX REPLACE "\\.txt$" "" _id "${_file}")
  set(_in_common "")
  foreach(_pair IN LISTS _common)
    if(_pair MATCHES "^${_id}=(.*)$")
      set(_in_common "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(_in_common)
    string(APPEND _text "\nLicense: ${_id}\n On Debian systems, the complete text of this licence is in\n"
                        " /usr/share/common-licenses/${_in_common}.\n")
  else()
    file(READ "${PROJECT_SOURCE_DIR}/LICENSES/${_file}" _body)
    string(STRIP "${_body}" _body)
    string(REGEX REPLACE "[ \t]+\n" "\n" _body "${_body}")
    string(REPLACE "\n" "\n " _body "${_body}")
    string(REPLACE "\n \n" "\n .\n" _body "${_body}")
    string(REPLACE "\n \n" "\n .\n" _body "${_body}")
    string(APPEND _text "\nLicense: ${_id}\n ${_body}\n")
  endif()
endforeach()
file(WRITE "${_copyright}" "${_text}")

add_custom_target(vexil_install_files ALL DEPENDS "${VEXIL_FRESH_PLAYERS}" ${_man_outputs} "${_changelog}")

install(TARGETS vexil vexil-tool RUNTIME DESTINATION "${VEXIL_INSTALL_GAMESDIR}" COMPONENT vexil)
install(FILES "${VEXIL_FRESH_PLAYERS}" DESTINATION "${VEXIL_DATA_DIR}" COMPONENT vexil)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/help/" DESTINATION "${VEXIL_DATA_DIR}/help" COMPONENT vexil)
# The menu entry starts the game where it is installed: its Exec is written at install time,
# with the prefix of that installation (the package's /usr, or the one given to cmake --install).
configure_file("${_pkg}/${VEXIL_APP_ID}.desktop" "${CMAKE_BINARY_DIR}/packaging/${VEXIL_APP_ID}.desktop.in" COPYONLY)
install(CODE "
  file(READ \"${CMAKE_BINARY_DIR}/packaging/${VEXIL_APP_ID}.desktop.in\" _entry)
  string(REGEX REPLACE \"\\nExec=vexil\\n\" \"\\nExec=\${CMAKE_INSTALL_PREFIX}/${VEXIL_INSTALL_GAMESDIR}/vexil\\n\" _entry \"\${_entry}\")
  file(WRITE \"${CMAKE_BINARY_DIR}/packaging/${VEXIL_APP_ID}.desktop\" \"\${_entry}\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
       FILES \"${CMAKE_BINARY_DIR}/packaging/${VEXIL_APP_ID}.desktop\")
  " COMPONENT vexil)
install(FILES "${_pkg}/${VEXIL_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT vexil)
install(DIRECTORY "${_pkg}/icons/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor" COMPONENT vexil
        FILES_MATCHING PATTERN "*.png")
install(FILES "${CMAKE_BINARY_DIR}/man/vexil.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6" COMPONENT vexil)
install(FILES "${CMAKE_BINARY_DIR}/man/vexil-tool.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT vexil)
# The licences of the game and of what its pictures, sounds and font draw on are in copyright;
# the credits say which generator made what from which source.
install(FILES "${PROJECT_SOURCE_DIR}/resources/CREDITS.md" "${_copyright}" "${_changelog}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/vexil" COMPONENT vexil)

# The club server is built in server/; its install rules and package follow it, whenever the
# target exists. Deferred to the end of the configuration so that the order of add_subdirectory
# calls does not matter.
function(vexil_packaging)
  set(_components vexil)
  if(TARGET vexil-club)
    list(APPEND _components club)
    install(TARGETS vexil-club RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT club)
    # The photo upload's FTP side, which the server starts; it looks in ../share/vexil-club for it.
    install(PROGRAMS "${CMAKE_SOURCE_DIR}/server/vexil-club-ftp.py" DESTINATION "${CMAKE_INSTALL_DATADIR}/vexil-club"
            COMPONENT club)
    install(FILES "${_copyright}" "${_changelog}" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/vexil-club" COMPONENT club)
    install(FILES "${CMAKE_BINARY_DIR}/man/vexil-club.8.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man8"
            COMPONENT club)
    install(FILES "${_pkg}/vexil-club.service" DESTINATION lib/systemd/system COMPONENT club)
    # A sample nginx front for a club of several processes, for the host to copy and adapt.
    install(FILES "${_pkg}/nginx-vexil-club.conf" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/vexil-club/examples"
            COMPONENT club)
    # The unit reads its settings from /etc whatever the prefix: a service's settings live there.
    install(FILES "${_pkg}/vexil-club.conf" DESTINATION /etc/vexil-club
            PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ COMPONENT club)
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME vexil)
  set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
  set(CPACK_PACKAGE_VENDOR "The makers of Vexil")
  set(CPACK_PACKAGE_CONTACT "vexil@example.org")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_COMPONENTS_ALL ${_components})
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The makers of Vexil <vexil@example.org>")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vexil.example.org/progr/quiz.html")
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

  set(CPACK_DEBIAN_VEXIL_PACKAGE_NAME vexil)
  set(CPACK_DEBIAN_VEXIL_PACKAGE_SECTION games)
  # Loaded while the game runs rather than linked, so dpkg-shlibdeps cannot see them: the sound
  # library, the club's HTTP client, the background's resampler, and the faces the game's fonts
  # fall back to.
  set(CPACK_DEBIAN_VEXIL_PACKAGE_DEPENDS "libsdl2-2.0-0, libmpg123-0, libcurl4, libzimg2, fonts-liberation")
  set(CPACK_DEBIAN_VEXIL_PACKAGE_RECOMMENDS "fonts-dejavu-core")
  set(CPACK_DEBIAN_VEXIL_DESCRIPTION "picture quiz about the flags of the world («Вексилы»)
Every puzzle is a national flag: spell the country's Russian name with the
letter buttons or the keyboard. A cycle runs through 100 flags; every fifth is
a checkpoint where the game is saved. Up to five players, a table of champions,
and an online club with rated games, a world Top Ten and a chat.")

  set(CPACK_DEBIAN_CLUB_PACKAGE_NAME vexil-club)
  # A network service rather than a game: Debian's games section is for packages with a game in
  # /usr/games (lintian's package-section-games-but-contains-no-game).
  set(CPACK_DEBIAN_CLUB_PACKAGE_SECTION net)
  # The FTP side of the photo upload runs on Python's pyftpdlib, its TLS on pyOpenSSL.
  set(CPACK_DEBIAN_CLUB_PACKAGE_DEPENDS "python3, python3-pyftpdlib, python3-openssl")
  set(CPACK_DEBIAN_CLUB_PACKAGE_CONTROL_EXTRA "${CMAKE_BINARY_DIR}/packaging/club/conffiles;${CMAKE_BINARY_DIR}/packaging/club/postinst")
  set(CPACK_DEBIAN_CLUB_DESCRIPTION "online club server of the Vexil games
Member accounts, rated games, the world Top Ten, the chat and the members'
photos of the Vexil games, with a systemd unit that is installed disabled.")

  if(TARGET vexil-club)
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/packaging/club")
    file(WRITE "${CMAKE_BINARY_DIR}/packaging/club/conffiles" "/etc/vexil-club/vexil-club.conf\n")
    file(WRITE "${CMAKE_BINARY_DIR}/packaging/club/postinst"
         "#!/bin/sh\nset -e\n# The unit is new to systemd; it stays disabled until the host's administrator enables it.\n"
         "if [ -d /run/systemd/system ]; then systemctl --system daemon-reload >/dev/null || true; fi\n")
    file(CHMOD "${CMAKE_BINARY_DIR}/packaging/club/postinst"
         PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()

  include(CPack)
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL vexil_packaging)
