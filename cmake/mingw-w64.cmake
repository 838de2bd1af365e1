# Cross build for 64-bit Windows with Debian's mingw-w64, in its posix thread model (which
# std::thread needs), against the Qt 6 for mingw that `make windows` unpacks into the build
# folder (VEXO_QT_MINGW_PREFIX, the folder that holds Qt's bin/, lib/ and plugins/). Qt's host
# tools (moc, rcc, uic) are Debian's own of the same version. The test programs run under wine.
#   cmake --preset windows     (or -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#                                   -DVEXO_QT_MINGW_PREFIX=<unpacked Qt>)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(VEXO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VEXO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEXO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VEXO_MINGW_TRIPLE}-windres)
set(CMAKE_AR /usr/bin/${VEXO_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${VEXO_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP /usr/bin/${VEXO_MINGW_TRIPLE}-strip CACHE FILEPATH "")

# try_compile reads this file again in a project of its own: hand the prefix on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEXO_QT_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${VEXO_MINGW_TRIPLE})
if(VEXO_QT_MINGW_PREFIX)
  # Qt's own convention: its prefix is a find root and its lib/cmake the prefix path.
  list(APPEND CMAKE_FIND_ROOT_PATH "${VEXO_QT_MINGW_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${VEXO_QT_MINGW_PREFIX}/lib/cmake")
  set(QT_HOST_PATH /usr CACHE PATH "Qt of the build machine, for moc, rcc and uic")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
