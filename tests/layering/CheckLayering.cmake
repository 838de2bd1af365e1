# Fails when a file includes from a layer above its own, or includes QtWidgets below the windows.
# Run as: cmake -DROOT=<source folder> -DQT_WIDGETS_DIR=<QtWidgets include folder> -P CheckLayering.cmake
#
# Each rule: a folder or a file prefix | the folders it may include from | whether it may use
# QtWidgets. The most specific prefix decides; a folder under editor/ without a rule fails, so a
# new layer must be placed here before it can be built on.
cmake_minimum_required(VERSION 3.24)

set(base "shared platform")
set(core "${base} editor/settings editor/model")
set(documents "${core} editor/project editor/page editor/preview")
set(rules
  "shared|${base}|no"
  "platform|${base}|no"
  "editor/settings|${core}|no"
  "editor/model|${core}|no"
  "editor/project|${documents}|no"
  "editor/page|${documents}|no"
  "editor/preview|${documents}|no"
  "editor/session|${documents} editor/session|no"
  "updater|${core} updater|no"
  "updater/UpdateWindow.|${core} updater widgets|yes"
  "updater/BoundedLabel.|${core} updater widgets|yes"
  "updater/main.cpp|${core} updater widgets|yes"
  "widgets|${base} widgets|yes"
  "editor/ui|${documents} editor/session editor/ui widgets|yes"
  "cli|${documents} cli|no"
  "tools|${documents} tools|no"
)
set(scanned shared platform editor updater widgets cli tools)

if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "ROOT must name the source folder")
endif()

# The QtWidgets headers by the names code includes them: <QLabel>, <qlabel.h>.
set(widgetHeaders)
if(QT_WIDGETS_DIR AND IS_DIRECTORY "${QT_WIDGETS_DIR}")
  file(GLOB widgetHeaders RELATIVE "${QT_WIDGETS_DIR}" "${QT_WIDGETS_DIR}/Q*" "${QT_WIDGETS_DIR}/q*.h")
endif()
if(NOT widgetHeaders)
  message(FATAL_ERROR "no QtWidgets headers in QT_WIDGETS_DIR '${QT_WIDGETS_DIR}'")
endif()

# The layer a path belongs to: editor/<part> or its first folder.
function(layer_of path out)
  if(path MATCHES "^(editor/[^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(projectLayers)
foreach(rule IN LISTS rules)
  string(REGEX MATCH "^[^|]+" prefix "${rule}")
  layer_of("${prefix}/" layer)
  list(APPEND projectLayers "${layer}")
endforeach()
list(REMOVE_DUPLICATES projectLayers)

set(files)
foreach(folder IN LISTS scanned)
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h.in")
  list(APPEND files ${found})
endforeach()
list(SORT files)

set(violations)
foreach(file IN LISTS files)
  # The most specific rule.
  set(allowed "")
  set(widgets "")
  set(bestLength 0)
  foreach(rule IN LISTS rules)
    string(REPLACE "|" ";" parts "${rule}")
    list(GET parts 0 prefix)
    string(LENGTH "${prefix}" length)
    string(SUBSTRING "${file}" 0 ${length} head)
    set(boundary TRUE)
    if(NOT prefix MATCHES "[./]$")
      string(LENGTH "${file}" fileLength)
      if(fileLength GREATER length)
        string(SUBSTRING "${file}" ${length} 1 next)
        if(NOT next STREQUAL "/")
          set(boundary FALSE)
        endif()
      endif()
    endif()
    if(head STREQUAL prefix AND boundary AND length GREATER bestLength)
      list(GET parts 1 allowed)
      list(GET parts 2 widgets)
      set(bestLength ${length})
    endif()
  endforeach()
  if(bestLength EQUAL 0)
    layer_of("${file}" layer)
    list(APPEND violations "${file}: ${layer} has no place among the layers (tests/layering/CheckLayering.cmake)")
    continue()
  endif()
  string(REPLACE " " ";" allowed "${allowed}")

  file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" included "${line}")
    layer_of("${included}" layer)
    if(layer AND layer IN_LIST projectLayers AND NOT layer IN_LIST allowed)
      list(APPEND violations "${file}: includes ${included} from ${layer}, not a layer below it")
    endif()
    if(NOT widgets STREQUAL "yes")
      if(included MATCHES "^QtWidgets(/|$)" OR included IN_LIST widgetHeaders)
        list(APPEND violations "${file}: includes ${included} from QtWidgets below the windows")
      endif()
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources found under ${ROOT}")
endif()
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Dependencies must point down only (README, Layout):\n  ${text}")
endif()
message(STATUS "${count} files keep to their layers")
