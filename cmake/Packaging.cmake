# Installation and the packages: the editor, the updater, vexoweb and the help page; on Linux the
# desktop entry, the icon and the Debian package, on Windows Qt's DLLs and the NSIS installer.
# Included once from the top-level CMakeLists.txt.
include(GNUInstallDirs)

# The program folder: the editor looks for the updater and the help beside itself, so the two
# programs and the help page share one folder; on Linux bin/ holds a link to the editor. On
# Windows that folder is the installation folder itself, with Qt's DLLs beside the programs.
if(WIN32)
  unset(VEXO_INSTALL_PROGRAMDIR CACHE)
  set(VEXO_INSTALL_PROGRAMDIR ".")
  vexo_windows_runtime("${VEXO_PROGRAM_DIR}" "${VEXO_INSTALL_PROGRAMDIR}")
else()
  set(VEXO_INSTALL_PROGRAMDIR "lib/webservervexo" CACHE STRING
    "Folder below the prefix that holds WEBServerVexo, WebVexoUpdate and the help page")
endif()
set(VEXO_PACKAGE_CONTACT "" CACHE STRING
  "Maintainer of the Debian package, \"Name <address>\"; empty: the vendor's name alone")

set(VEXO_HELP_PAGE_SOURCE "${PROJECT_SOURCE_DIR}/docs/help/WEBServerVexo.html")

# Fonts: the alias for the Windows fonts the pages name, and a fontconfig file of the build that
# adds it to the system's configuration for programs started from the build.
set(VEXO_FONT_ALIAS_NAME "65-webservervexo-fonts.conf")
set(VEXO_FONT_ALIAS "${PROJECT_SOURCE_DIR}/packaging/fontconfig/${VEXO_FONT_ALIAS_NAME}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/fontconfig/fonts.conf.in"
  "${PROJECT_BINARY_DIR}/fonts.conf" @ONLY)

# A relative symbolic link at install time, so that the tree can be moved (DESTDIR, cpack's
# staging folder). Both folders are below the prefix.
function(vexo_install_link link_dir link_name target_path)
  file(RELATIVE_PATH relative "/prefix/${link_dir}" "/prefix/${target_path}")
  install(CODE "
    set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link_dir}\")
    file(MAKE_DIRECTORY \"\${dir}\")
    message(STATUS \"Installing: \${dir}/${link_name} -> ${relative}\")
    file(CREATE_LINK \"${relative}\" \"\${dir}/${link_name}\" SYMBOLIC)
  ")
endfunction()

# Runs when the whole tree is configured, so that programs added in any folder, before or after
# this file is included, get their rules; the rules work whichever programs exist.
function(vexo_install_rules)
  foreach(program IN ITEMS WEBServerVexo WebVexoUpdate)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION "${VEXO_INSTALL_PROGRAMDIR}")
    endif()
  endforeach()

  if(WIN32)
    # One folder for everything, as the updater and its installer expect.
    if(TARGET vexoweb)
      install(TARGETS vexoweb RUNTIME DESTINATION "${VEXO_INSTALL_PROGRAMDIR}")
    endif()
    install(FILES "${VEXO_HELP_PAGE_SOURCE}" DESTINATION "${VEXO_INSTALL_PROGRAMDIR}")
  else()
    if(TARGET vexoweb)
      install(TARGETS vexoweb RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    endif()
    # The help page is data: it lies in share/, and the editor finds it through a link beside
    # itself.
    set(help_dir "${CMAKE_INSTALL_DATADIR}/webservervexo")
    install(FILES "${VEXO_HELP_PAGE_SOURCE}" DESTINATION "${help_dir}")
    vexo_install_link("${VEXO_INSTALL_PROGRAMDIR}" WEBServerVexo.html "${help_dir}/WEBServerVexo.html")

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
      vexo_install_link("${CMAKE_INSTALL_BINDIR}" WEBServerVexo
        "${VEXO_INSTALL_PROGRAMDIR}/WEBServerVexo")
    endif()
  endif()

  if(TARGET WEBServerVexo)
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

set(CPACK_PACKAGE_NAME "webservervexo")
set(CPACK_PACKAGE_VENDOR "Tavemark")
if(VEXO_PACKAGE_CONTACT)
  set(CPACK_PACKAGE_CONTACT "${VEXO_PACKAGE_CONTACT}")
else()
  set(CPACK_PACKAGE_CONTACT "${CPACK_PACKAGE_VENDOR}")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Page editor, updater and command line for the Vexo web server")
set(CPACK_PACKAGE_DESCRIPTION
  "WEBServerVexo defines the web pages, users and password-free addresses that the web server of\n\
the Vexo home automation serves. WebVexoUpdate keeps it up to date; vexoweb reads and writes the\n\
same files from the command line.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# The packages carry the programs without their debugging symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

if(WIN32)
  include("${CMAKE_CURRENT_LIST_DIR}/NsisInstaller.cmake")
else()
  include("${CMAKE_CURRENT_LIST_DIR}/DebianPackage.cmake")
endif()

include(CPack)
