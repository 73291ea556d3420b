# How the three programs are linked. ZINTOR_STATIC (the default) links them as static position-
# independent executables: a third of the resident memory of the dynamic link (the C and C++
# libraries' pages are mapped whole, in blocks, though little of them runs), no dynamic loader's
# relocations at start-up, and a package that needs no particular libstdc++ on the machine. None
# of the programs calls what a static C library cannot do on its own (user and host look-ups,
# locales, character set conversion, loading shared objects); the local time zone is read from
# TZ or /etc/localtime as in the dynamic link. -DZINTOR_STATIC=OFF links against the system's
# shared libraries, as distributions that rebuild their packages for library updates require.
# The sanitizers need the shared libraries: with them the programs are always linked dynamically.
if(ZINTOR_STATIC AND (ZINTOR_SANITIZE OR ZINTOR_FUZZ))
  message(STATUS "Sanitizers need the shared libraries: the programs are linked dynamically")
  set(ZINTOR_STATIC OFF)
endif()
if(NOT ZINTOR_STATIC)
  return()
endif()

include(CheckLinkerFlag)
check_linker_flag(CXX -static-pie ZINTOR_HAVE_STATIC_PIE)
if(NOT ZINTOR_HAVE_STATIC_PIE)
  message(FATAL_ERROR "The toolchain cannot link a static PIE (the static C and C++ libraries, "
                      "libc6-dev and libstdc++-dev, are needed): configure with -DZINTOR_STATIC=OFF")
endif()
# Given with the libraries, -static-pie comes after the -pie that POSITION_INDEPENDENT_CODE adds
# to every executable's link options; of the two, the later one decides.
foreach(program zintor zinsetup zinmodem)
  target_link_libraries(${program} PRIVATE -static-pie)
endforeach()
