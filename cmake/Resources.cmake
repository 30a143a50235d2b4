# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# Every picture, sound, tune, font and puzzle file under resources/ is compiled into the
# program. Each is found by its name without extension and without regard to case, so the
# resource file is generated from the folder contents: dropping a new asset in is enough.
file(GLOB_RECURSE VEXIL_ASSET_FILES CONFIGURE_DEPENDS
     "${CMAKE_SOURCE_DIR}/resources/pictures/*"
     "${CMAKE_SOURCE_DIR}/resources/sounds/*"
     "${CMAKE_SOURCE_DIR}/resources/fonts/*"
     "${CMAKE_SOURCE_DIR}/resources/puzzles/*")
list(SORT VEXIL_ASSET_FILES)

set(_qrc "<RCC>\n  <qresource prefix=\"/res\">\n")
set(_seen "")
foreach(_file IN LISTS VEXIL_ASSET_FILES)
  get_filename_component(_ext "${_file}" LAST_EXT)
  string(TOLOWER "${_ext}" _ext)
  if(NOT _ext MATCHES "^(\\.png|\\.jpg|\\.jpeg|\\.gif|\\.wav|\\.mp3|\\.ttf|\\.otf|)$")
    continue() # licences, notes and the like stay out of the program
  endif()
  get_filename_component(_name "${_file}" NAME_WLE)
  string(TOLOWER "${_name}" _alias)
  if(_alias IN_LIST _seen)
    message(FATAL_ERROR "Two resources share the name '${_name}': ${_file}")
  endif()
  list(APPEND _seen "${_alias}")
  string(APPEND _qrc "    <file alias=\"${_alias}\">${_file}</file>\n")
endforeach()
string(APPEND _qrc "  </qresource>\n</RCC>\n")

set(_qrc_file "${CMAKE_BINARY_DIR}/vexil_assets.qrc")
file(WRITE "${_qrc_file}.new" "${_qrc}")
file(COPY_FILE "${_qrc_file}.new" "${_qrc_file}" ONLY_IF_DIFFERENT)

# The pictures are many and large: the big-resources mode assembles them straight into an
# object file instead of a huge generated source file.
qt_add_big_resources(VEXIL_ASSET_OBJECTS "${_qrc_file}" OPTIONS --no-compress)
target_sources(vexil_core PRIVATE ${VEXIL_ASSET_OBJECTS})
