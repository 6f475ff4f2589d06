# Toolchain for the Windows cross build with Debian's 64-bit mingw-w64 compilers. The POSIX
# thread model gives std::thread; static linking lets the programs run without the compiler's
# DLLs beside them (under wine as on a Windows machine). The same file builds the static Qt
# for Windows (scripts/setup-windows.sh) and finds it for the viewer.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The Qt for Windows that scripts/setup-windows.sh made: KURVILO_QT_PREFIX while it builds
# Qt, otherwise the cache's "current".
if(DEFINED ENV{KURVILO_QT_PREFIX})
  set(kurvilo_qt_prefix "$ENV{KURVILO_QT_PREFIX}")
elseif(DEFINED ENV{KURVILO_QT_CACHE})
  set(kurvilo_qt_prefix "$ENV{KURVILO_QT_CACHE}/current")
else()
  set(kurvilo_qt_prefix "$ENV{HOME}/.cache/kurvilo-qt/current")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${kurvilo_qt_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
