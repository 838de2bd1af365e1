# What the Linux installation carries besides the programs: the copyright file and the changelog
# Debian asks for, the manual pages of WEBServerVexo (vexoweb's are written at build time, in
# cli/) and the editor's description for software catalogues (AppStream). Everything is made at
# configure time into the build folder; Packaging.cmake installs it. Included from Packaging.cmake.

set(VEXO_PACKAGE_DOC_DIR "${PROJECT_BINARY_DIR}/package")
set(VEXO_METAINFO_ID "de.tavemark.webservervexo")

find_program(VEXO_GZIP gzip REQUIRED)

# vexo_gzip(INPUT OUTPUT): as Debian wants them, the most compressed and without the name and
# time of the input, so that the same text gives the same bytes.
function(vexo_gzip input output)
  get_filename_component(dir "${output}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  execute_process(COMMAND "${VEXO_GZIP}" -9n -c "${input}" OUTPUT_FILE "${output}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${input}: ${result}")
  endif()
endfunction()

# The changelog: its newest entry is this version's, or the package would describe another
# release; the catalogue's release date is that entry's.
set(changelog_source "${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in")
file(STRINGS "${changelog_source}" changelog_lines)
list(GET changelog_lines 0 newest)
if(NOT newest MATCHES "^webservervexo \\(([^)]+)\\) ")
  message(FATAL_ERROR "${changelog_source}: the first line is no changelog entry: ${newest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${changelog_source}: the newest entry is ${CMAKE_MATCH_1}, the project is "
    "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day "${CMAKE_MATCH_1}")
    set(year "${CMAKE_MATCH_3}")
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months "${CMAKE_MATCH_2}" month)
    math(EXPR month "${month} + 1")
    string(LENGTH "${day}" day_length)
    string(LENGTH "${month}" month_length)
    if(day_length EQUAL 1)
      set(day "0${day}")
    endif()
    if(month_length EQUAL 1)
      set(month "0${month}")
    endif()
    set(VEXO_RELEASE_DATE "${year}-${month}-${day}")
    break()
  endif()
endforeach()
if(NOT VEXO_RELEASE_DATE)
  message(FATAL_ERROR "${changelog_source}: the newest entry has no trailer line with its date")
endif()
configure_file("${changelog_source}" "${VEXO_PACKAGE_DOC_DIR}/changelog" @ONLY)
vexo_gzip("${VEXO_PACKAGE_DOC_DIR}/changelog" "${VEXO_PACKAGE_DOC_DIR}/changelog.gz")

# The copyright file in Debian's machine-readable form, from LICENSE, the one place that states
# the licence: its copyright line and, as the licence's text, all of it.
set(license_file "${PROJECT_SOURCE_DIR}/LICENSE")
file(READ "${license_file}" license)
if(NOT license MATCHES "Copyright \\(C\\) ([0-9][0-9-]*) ([^\n.]+)\\.")
  message(FATAL_ERROR "${license_file} has no line \"Copyright (C) YEAR HOLDER.\"")
endif()
set(VEXO_COPYRIGHT "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
# Each line indented by one blank, an empty line as " .".
string(STRIP "${license}" text)
string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}")
while(text MATCHES "\n\n")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
endwhile()
string(REPLACE "\n" "\n " text "${text}")
set(VEXO_LICENSE_TEXT " ${text}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in" "${VEXO_PACKAGE_DOC_DIR}/copyright" @ONLY)

# The catalogue's description, with this version and its date.
set(VEXO_METAINFO "${VEXO_PACKAGE_DOC_DIR}/${VEXO_METAINFO_ID}.metainfo.xml")
configure_file("${PROJECT_SOURCE_DIR}/packaging/${VEXO_METAINFO_ID}.metainfo.xml.in" "${VEXO_METAINFO}" @ONLY)

# WEBServerVexo's manual pages, German and English, beside vexoweb's.
foreach(page IN ITEMS man1/WEBServerVexo.1 de/man1/WEBServerVexo.1)
  string(REPLACE "man1/" "" source "${page}")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/man/${source}.in" "${VEXO_PACKAGE_DOC_DIR}/man/${page}" @ONLY)
  vexo_gzip("${VEXO_PACKAGE_DOC_DIR}/man/${page}" "${VEXO_MAN_DIR}/${page}.gz")
endforeach()
