# What `cmake --install` puts where, and the Debian package made of it (`cpack -G DEB`).
# Build the package with the prefix it is to live under: -DCMAKE_INSTALL_PREFIX=/usr.
include(GNUInstallDirs)

install(TARGETS zintor zinsetup zinmodem RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages, compressed as Debian keeps them where gzip is at hand.
find_program(GZIP gzip)
set(man_files)
foreach(page zintor zinsetup zinmodem)
  set(source ${CMAKE_SOURCE_DIR}/man/${page}.1)
  if(GZIP)
    set(made ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(
      OUTPUT ${made}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_BINARY_DIR}/man/${page}.1
      COMMAND ${GZIP} -9 -n -f ${CMAKE_BINARY_DIR}/man/${page}.1
      DEPENDS ${source}
      VERBATIM)
    list(APPEND man_files ${made})
  else()
    list(APPEND man_files ${source})
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_files})
install(FILES ${man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The service unit, with the programs' installed place, an example udev rule, and the README.
configure_file(${CMAKE_SOURCE_DIR}/packaging/zintor.service.in ${CMAKE_BINARY_DIR}/zintor.service
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zintor.service ${CMAKE_SOURCE_DIR}/packaging/60-zintor-modem.rules
              ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zintor)

set(ZINTOR_MAINTAINER "Zintor developers <zintor@example.org>"
    CACHE STRING "The Debian package's maintainer")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zintor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})  # the prefix the unit names
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZINTOR_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "pager notifier for a Hayes modem on a serial line
Zintor counts the rings that a Hayes-compatible modem reports on the telephone
line and, at the set number of rings, has the modem dial a paging service
followed by a string of digits, hangs up and logs the page. It never answers
the call: the rings are the signal.

The package holds zintor, the dispatcher (a full-screen program for an 80x25
terminal, or one line per event without a terminal, for running as a
service); zinsetup, its installer; and zinmodem, a modem emulator on a
pseudo-terminal for trying Zintor without a modem. An example systemd unit and
udev rule are in ${CMAKE_INSTALL_FULL_DATAROOTDIR}/doc/zintor.")
include(CPack)
