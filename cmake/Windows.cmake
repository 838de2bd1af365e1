# The Windows build: wine to run the programs of a cross build (set before any program is
# added, since each takes its emulator when it is created), and the DLLs the programs need beside
# them. Included once from the top-level CMakeLists.txt on Windows builds.

# The installer's name without ".exe" (cmake/NsisInstaller.cmake; the tests install it).
set(VEXO_INSTALLER_NAME "WEBServerVexo-${PROJECT_VERSION}-setup")

# The C++ runtime DLLs of the compiler; the programs link them as Qt's DLLs do, so that both share
# one runtime.
set(VEXO_COMPILER_RUNTIME_DLLS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${dll}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "The compiler does not know where ${dll} lies")
    endif()
    cmake_path(NORMAL_PATH path)
    list(APPEND VEXO_COMPILER_RUNTIME_DLLS "${path}")
  endforeach()
endif()

if(CMAKE_CROSSCOMPILING)
  find_program(VEXO_WINE NAMES wine wine64 REQUIRED)
  find_program(VEXO_WINESERVER NAMES wineserver REQUIRED)
  set(VEXO_WINEPREFIX "${PROJECT_BINARY_DIR}/wineprefix")
  # Unix paths serve: wine maps them to its drive Z:.
  set(VEXO_WINEPATH "${VEXO_QT_MINGW_PREFIX}/bin")
  foreach(dll IN LISTS VEXO_COMPILER_RUNTIME_DLLS)
    cmake_path(GET dll PARENT_PATH folder)
    string(APPEND VEXO_WINEPATH ";${folder}")
  endforeach()
  configure_file("${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh.in"
    "${PROJECT_BINARY_DIR}/run-under-wine.sh" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
    WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_BINARY_DIR}/run-under-wine.sh")
endif()

# What the programs load beside themselves: Qt's DLLs, the platform, style, TLS and image plug-ins
# in their sub-folders (Qt looks for plug-ins below the program's folder), the C++ runtime. Copied
# beside the programs of the build, so that they run from there, and installed beside them.
function(vexo_windows_runtime program_dir install_dir)
  set(dlls)
  foreach(module IN ITEMS Core Gui Widgets Network)
    list(APPEND dlls "$<TARGET_FILE:Qt6::${module}>")
  endforeach()
  list(APPEND dlls ${VEXO_COMPILER_RUNTIME_DLLS})
  set(copy COMMAND "${CMAKE_COMMAND}" -E copy_if_different ${dlls} "${program_dir}")
  install(FILES ${dlls} DESTINATION "${install_dir}")

  foreach(plugin IN ITEMS QWindowsIntegrationPlugin QWindowsVistaStylePlugin QSchannelBackendPlugin
                          QGifPlugin QICOPlugin QJpegPlugin)
    if(NOT TARGET Qt6::${plugin})
      continue()
    endif()
    get_target_property(type Qt6::${plugin} QT_PLUGIN_TYPE)
    list(APPEND copy
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${program_dir}/${type}"
      COMMAND "${CMAKE_COMMAND}" -E copy_if_different "$<TARGET_FILE:Qt6::${plugin}>"
              "${program_dir}/${type}")
    install(FILES "$<TARGET_FILE:Qt6::${plugin}>" DESTINATION "${install_dir}/${type}")
  endforeach()

  add_custom_target(vexo_windows_runtime ALL ${copy}
    COMMENT "Qt's and the C++ runtime's DLLs beside the programs" VERBATIM)
endfunction()
