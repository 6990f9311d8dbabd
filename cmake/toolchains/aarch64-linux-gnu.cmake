# Cross-compiles for 64-bit ARM Linux (the phones' processor) with Debian's aarch64 cross
# compiler (g++-aarch64-linux-gnu) against Debian's arm64 libraries unpacked into a sysroot
# (scripts/arm64-sysroot.sh). Tests run through qemu's user-mode emulator.
#   MM_ARM64_SYSROOT   the sysroot folder (default: build/arm64-sysroot in the source tree)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT MM_ARM64_SYSROOT)
  if(DEFINED ENV{MM_ARM64_SYSROOT})
    set(MM_ARM64_SYSROOT $ENV{MM_ARM64_SYSROOT})
  else()
    get_filename_component(MM_ARM64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../../build/arm64-sysroot"
                           ABSOLUTE)
  endif()
endif()
if(NOT EXISTS "${MM_ARM64_SYSROOT}/usr/include/aarch64-linux-gnu")
  message(FATAL_ERROR "arm64 sysroot not found at ${MM_ARM64_SYSROOT} (expected "
                      "usr/include/aarch64-linux-gnu): run scripts/arm64-sysroot.sh first")
endif()
# try_compile projects read this file again: hand them the same sysroot.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MM_ARM64_SYSROOT)

set(CMAKE_SYSROOT "${MM_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${MM_ARM64_SYSROOT}")
# Programs (pkg-config, clang-format) are the build machine's; everything linked is arm64's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the sysroot's .pc files and prefixes the paths they give.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${MM_ARM64_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${MM_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${MM_ARM64_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The linker follows shared libraries' own dependencies (SDL2 -> X11 ...) inside the sysroot.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${MM_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-rpath-link,${MM_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")

# CTest and gtest_discover_tests run every arm64 program through qemu, which loads the
# sysroot's dynamic loader and libraries (-L).
find_program(MM_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(MM_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${MM_QEMU_AARCH64};-L;${MM_ARM64_SYSROOT}")
endif()
