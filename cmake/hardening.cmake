# Hardening of the optimised builds (release and package): fortified C library calls, stack
# protector, read-only relocations bound at start, position-independent executables. Debug and
# sanitizer builds stay as they are: fortification needs optimisation and gets in the way of
# the sanitizers' own checks. The Windows cross build keeps its toolchain's defaults.
include(CheckPIESupported)

option(KURVILO_HARDENING "Harden the optimised builds" ON)

set(kurvilo_optimised_builds Release RelWithDebInfo MinSizeRel)
set(KURVILO_HARDENED OFF)  # whether this build is hardened, for the package test
if(KURVILO_HARDENING AND NOT WIN32 AND CMAKE_BUILD_TYPE IN_LIST kurvilo_optimised_builds
   AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(KURVILO_HARDENED ON)
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
