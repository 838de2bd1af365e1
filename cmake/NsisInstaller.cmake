# The Windows installer (cpack -G NSIS): WEBServerVexo-<version>-setup.exe with the programs, the
# help page, Qt's DLLs and plug-ins, the C++ runtime, a Start-menu entry and an uninstaller.
# Included from Packaging.cmake.
#
# It installs for the current user into %LOCALAPPDATA%\Programs\WEBServerVexo without asking for
# administrator rights: the updater downloads into a folder below its own (_updatetemp), which
# an installation below "Program Files" could not write.
set(CPACK_GENERATOR "NSIS")
set(CPACK_PACKAGE_FILE_NAME "${VEXO_INSTALLER_NAME}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "WEBServerVexo")
# Its own key below Software\Tavemark, the uninstaller removes it whole: never the programs' key
# WEBSERVERVEXO (registry names ignore letter case), which holds the user's settings.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Web-Server Vexo")
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs") # written once more into CPackConfig.cmake
set(CPACK_NSIS_PACKAGE_NAME "Web-Server Vexo")
set(CPACK_NSIS_DISPLAY_NAME "Web-Server Vexo ${PROJECT_VERSION}")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
# The Start-menu entry: the editor under the title of its main window.
set(CPACK_PACKAGE_EXECUTABLES "WEBServerVexo;Web-Server Vexo")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# The list of installed programs shows the editor's icon beside the entry.
set(CPACK_NSIS_INSTALLED_ICON_NAME "WEBServerVexo.exe")
# No licence page: CPack's own is an English placeholder.
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
# An address nobody has given (VEXO_HOMEPAGE_URL, empty by default) or a placeholder is left out.
vexo_is_placeholder("${VEXO_HOMEPAGE_URL}" placeholder)
if(VEXO_HOMEPAGE_URL AND NOT placeholder)
  set(CPACK_NSIS_URL_INFO_ABOUT "${VEXO_HOMEPAGE_URL}")
endif()

# CPack's own template makes a 32-bit installer that asks for administrator rights and, for
# administrators, installs the shortcuts and the uninstaller's entry for all users. Here the
# installer is a 64-bit program like the ones it installs, and everything belongs to the current
# user: the template with those lines changed, checked so that a CMake with another template
# fails here instead of building an installer that asks for rights.
#
# It also speaks German only: the pages in the system's German texts, and the template's own
# English texts (the question about an installation that is there already, the Start-menu entry
# of the uninstaller) in German. And it gives the list of installed programs the size of the
# installation (EstimatedSize), which the template leaves out.
set(nsis_template "${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in")
file(READ "${nsis_template}" template)
# After the first line, which starts with the file's byte order mark.
string(FIND "${template}" "\n" first_line_end)
math(EXPR rest_start "${first_line_end} + 1")
string(SUBSTRING "${template}" 0 ${rest_start} first_line)
string(SUBSTRING "${template}" ${rest_start} -1 rest)
set(changed "${first_line}Target amd64-unicode\n${rest}")

# vexo_nsis_replace(FROM TO): every FROM in the template becomes TO; a FROM the template lacks
# stops the configuration.
function(vexo_nsis_replace from to)
  string(FIND "${changed}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${nsis_template} is not the template this installer changes: no \"${from}\"")
  endif()
  string(REPLACE "${from}" "${to}" result "${changed}")
  set(changed "${result}" PARENT_SCOPE)
endfunction()

vexo_nsis_replace("RequestExecutionLevel admin" "RequestExecutionLevel user")
vexo_nsis_replace("SetShellVarContext all" "SetShellVarContext current")
# An installation found to be replaced is the current user's as well.
vexo_nsis_replace("ReadRegStr $0 HKLM \"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                  "ReadRegStr $0 SHCTX \"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\")
# A user without administrator rights installs into the same folder, not into the documents.
vexo_nsis_replace([=[StrCpy $INSTDIR "$DOCUMENTS\@CPACK_PACKAGE_INSTALL_DIRECTORY@"]=]
                  [=[StrCpy $INSTDIR "@CPACK_NSIS_INSTALL_ROOT@\@CPACK_PACKAGE_INSTALL_DIRECTORY@"]=])

# German alone: the first language is the one every page takes.
string(REGEX REPLACE "(  !insertmacro MUI_LANGUAGE \"[A-Za-z]+\"[^\n]*\n)+"
       "  !insertmacro MUI_LANGUAGE \"German\"\n" result "${changed}")
if(result STREQUAL changed)
  message(FATAL_ERROR "${nsis_template} is not the template this installer changes: no languages")
endif()
set(changed "${result}")
vexo_nsis_replace([=["@CPACK_NSIS_PACKAGE_NAME@ is already installed. $\n$\nDo you want to uninstall the old version before installing the new one?"]=]
                  [=["@CPACK_NSIS_PACKAGE_NAME@ ist bereits installiert.$\n$\nSoll die installierte Version entfernt werden, bevor die neue installiert wird?"]=])
vexo_nsis_replace([=["Uninstall failed."]=] [=["Die installierte Version konnte nicht entfernt werden."]=])
vexo_nsis_replace([=[\Uninstall.lnk"]=] [=[\Deinstallieren.lnk"]=])

# The installation's size in KiB, once everything is in place.
vexo_nsis_replace([=[  !include "MUI.nsh"]=] [=[  !include "MUI.nsh"
  !include "FileFunc.nsh"]=])
vexo_nsis_replace([=[@CPACK_NSIS_EXTRA_INSTALL_COMMANDS@]=] [=[  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@" "EstimatedSize" "$0"
@CPACK_NSIS_EXTRA_INSTALL_COMMANDS@]=])

if(changed MATCHES "RequestExecutionLevel admin|SetShellVarContext all|MUI_LANGUAGE \"English\"|Uninstall\\.lnk")
  message(FATAL_ERROR "${nsis_template} is not the template this installer changes")
endif()
set(VEXO_NSIS_TEMPLATE_DIR "${PROJECT_BINARY_DIR}/nsis-template")
file(WRITE "${VEXO_NSIS_TEMPLATE_DIR}/NSIS.template.in" "${changed}")
list(PREPEND CMAKE_MODULE_PATH "${VEXO_NSIS_TEMPLATE_DIR}")

# cmake --build --preset windows --target installer; made again only when a program changed.
set(VEXO_INSTALLER "${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.exe")
add_custom_command(OUTPUT "${VEXO_INSTALLER}"
  COMMAND "${CMAKE_CPACK_COMMAND}" -G NSIS --config "${PROJECT_BINARY_DIR}/CPackConfig.cmake"
  DEPENDS WEBServerVexo WebVexoUpdate vexoweb vexo_windows_runtime "${VEXO_HELP_PAGE_SOURCE}"
          "${PROJECT_BINARY_DIR}/CPackConfig.cmake"
  WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
  COMMENT "The installer ${CPACK_PACKAGE_FILE_NAME}.exe"
  VERBATIM)
add_custom_target(installer DEPENDS "${VEXO_INSTALLER}")
