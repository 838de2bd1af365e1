# Installation and the Debian package: the editor, the updater, vexoweb, the help page, the
# desktop entry and the icon. Included once from the top-level CMakeLists.txt.
include(GNUInstallDirs)

# The program folder: the editor looks for the updater and the help beside itself, so the two
# programs and the help page share one folder; bin/ holds a link to the editor.
set(VEXO_INSTALL_PROGRAMDIR "lib/webservervexo" CACHE STRING
  "Folder below the prefix that holds WEBServerVexo, WebVexoUpdate and the help page")
set(VEXO_PACKAGE_CONTACT "Vexo WEB-Server <noreply@example.org>" CACHE STRING
  "Maintainer of the Debian package")

set(VEXO_HELP_PAGE_SOURCE "${PROJECT_SOURCE_DIR}/docs/help/WEBServerVexo.html")

# Fonts: the alias for the Windows fonts the pages name, and a fontconfig file of the build that
# adds it to the system's configuration for programs started from the build.
set(VEXO_FONT_ALIAS_NAME "65-webservervexo-fonts.conf")
set(VEXO_FONT_ALIAS "${PROJECT_SOURCE_DIR}/packaging/fontconfig/${VEXO_FONT_ALIAS_NAME}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/fontconfig/fonts.conf.in"
  "${PROJECT_BINARY_DIR}/fonts.conf" @ONLY)

# Runs when the whole tree is configured, so that programs added in any folder, before or after
# this file is included, get their rules; the rules work whichever programs exist.
function(vexo_install_rules)
  foreach(program IN ITEMS WEBServerVexo WebVexoUpdate)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION "${VEXO_INSTALL_PROGRAMDIR}")
    endif()
  endforeach()
  if(TARGET vexoweb)
    install(TARGETS vexoweb RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  endif()

  install(FILES "${VEXO_HELP_PAGE_SOURCE}" DESTINATION "${VEXO_INSTALL_PROGRAMDIR}")
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/WEBServerVexo.desktop"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/webservervexo.svg"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/webservervexo-mime.xml"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")

  # The font alias, available to fontconfig and, in a system installation, enabled.
  install(FILES "${VEXO_FONT_ALIAS}" DESTINATION "${CMAKE_INSTALL_DATADIR}/fontconfig/conf.avail")
  install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(conf_d \"\$ENV{DESTDIR}/etc/fonts/conf.d\")
      file(MAKE_DIRECTORY \"\${conf_d}\")
      file(CREATE_LINK \"/usr/share/fontconfig/conf.avail/${VEXO_FONT_ALIAS_NAME}\"
        \"\${conf_d}/${VEXO_FONT_ALIAS_NAME}\" SYMBOLIC)
    endif()
  ")

  if(TARGET WEBServerVexo)
    # A relative link, so that the tree can be moved (DESTDIR, cpack's staging folder).
    file(RELATIVE_PATH link_target "/prefix/${CMAKE_INSTALL_BINDIR}"
      "/prefix/${VEXO_INSTALL_PROGRAMDIR}/WEBServerVexo")
    install(CODE "
      set(bin_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
      file(MAKE_DIRECTORY \"\${bin_dir}\")
      message(STATUS \"Installing: \${bin_dir}/WEBServerVexo -> ${link_target}\")
      file(CREATE_LINK \"${link_target}\" \"\${bin_dir}/WEBServerVexo\" SYMBOLIC)
    ")

    # The built editor finds its help beside itself too.
    add_custom_target(vexo_help_page ALL
      COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${VEXO_HELP_PAGE_SOURCE}"
              "$<TARGET_FILE_DIR:WEBServerVexo>/WEBServerVexo.html"
      DEPENDS "${VEXO_HELP_PAGE_SOURCE}"
      COMMENT "Help page beside WEBServerVexo"
      VERBATIM)
    add_dependencies(WEBServerVexo vexo_help_page)
  endif()
endfunction()
cmake_language(DEFER CALL vexo_install_rules)

# The Debian package.
set(CPACK_PACKAGE_NAME "webservervexo")
set(CPACK_PACKAGE_VENDOR "Tavemark")
set(CPACK_PACKAGE_CONTACT "${VEXO_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Page editor, updater and command line for the Vexo web server")
set(CPACK_PACKAGE_DESCRIPTION
  "WEBServerVexo defines the web pages, users and password-free addresses that the web server of\n\
the Vexo home automation serves. WebVexoUpdate keeps it up to date; vexoweb reads and writes the\n\
same files from the command line.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "webservervexo")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
if(VEXO_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VEXO_HOMEPAGE_URL}")
endif()
# Opening addresses and the help page; a viewer for the help file where one is wanted.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# The fonts that the samples and pages name, and the file manager's knowledge of group files.
set(VEXO_DEBIAN_DATA_DEPENDS "fonts-liberation, fontconfig, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "kchmviewer | xchm")

find_program(VEXO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VEXO_DPKG_SHLIBDEPS)
  # The Qt 6 libraries and everything else the programs link, as the libraries declare them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${VEXO_DEBIAN_DATA_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6network6 (>= 6.4), libxcb1, ${VEXO_DEBIAN_DATA_DEPENDS}")
endif()

if(UNIX AND NOT APPLE)
  set(CPACK_GENERATOR "DEB")
else()
  set(CPACK_GENERATOR "ZIP")
endif()
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

include(CPack)
