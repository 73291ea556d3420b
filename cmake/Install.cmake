# What `cmake --install` puts where, and the Debian package made of it (`cpack -G DEB`).
# Build the package with the prefix it is to live under: -DCMAKE_INSTALL_PREFIX=/usr.
include(GNUInstallDirs)

install(TARGETS zintor zinsetup zinmodem RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# `source` compressed as Debian keeps manual pages and documentation (gzip -9n: no name, no time
# stamp inside), as build/<folder>/<name>.gz, added to the list `files`.
find_program(GZIP gzip REQUIRED)
set(gzipped)
function(zintor_gzip source folder name)
  set(made ${CMAKE_BINARY_DIR}/${folder}/${name}.gz)
  add_custom_command(
    OUTPUT ${made}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_BINARY_DIR}/${folder}/${name}
    COMMAND ${GZIP} -9 -n -f ${CMAKE_BINARY_DIR}/${folder}/${name}
    DEPENDS ${source}
    VERBATIM)
  set(gzipped ${gzipped} ${made} PARENT_SCOPE)
endfunction()

foreach(page zintor zinsetup zinmodem)
  zintor_gzip(${CMAKE_SOURCE_DIR}/man/${page}.1 man ${page}.1)
endforeach()
install(FILES ${gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(man_files ${gzipped})

# The documentation: the README, the example udev rule, the licence in Debian's machine-readable
# form and the package's changelog.
set(gzipped)
zintor_gzip(${CMAKE_SOURCE_DIR}/README.md doc README.md)
zintor_gzip(${CMAKE_SOURCE_DIR}/packaging/debian/changelog doc changelog.Debian)
install(FILES ${gzipped} ${CMAKE_SOURCE_DIR}/packaging/60-zintor-modem.rules
              ${CMAKE_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zintor)
add_custom_target(gzipped_docs ALL DEPENDS ${man_files} ${gzipped})

# The service unit, where systemd looks for the units of packages, naming the programs' installed
# place, with the restart back-off that the systemd of the building machine (the release the
# package is for) understands: from systemd 254 on, a delay growing from 10 s to 5 min over the
# failed starts; before it, one fixed minute.
set(ZINTOR_SYSTEMD_VERSION "" CACHE STRING
    "The systemd version the unit is for (empty: this machine's)")
set(systemd_version ${ZINTOR_SYSTEMD_VERSION})
if(NOT systemd_version)
  execute_process(COMMAND systemctl --version OUTPUT_VARIABLE systemctl_out ERROR_QUIET)
  if(systemctl_out MATCHES "^systemd ([0-9]+)")
    set(systemd_version ${CMAKE_MATCH_1})
  endif()
endif()
if(systemd_version AND systemd_version GREATER_EQUAL 254)
  set(ZINTOR_UNIT_RESTART "RestartSec=10\nRestartSteps=5\nRestartMaxDelaySec=5min")
else()
  set(ZINTOR_UNIT_RESTART "RestartSec=1min")
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/zintor.service.in ${CMAKE_BINARY_DIR}/zintor.service
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zintor.service DESTINATION lib/systemd/system)

# What lintian reports wrongly of this package, each with its reason; for the static programs also
# that they are taken for shared libraries (position-independent, so of the shared objects' ELF
# type, needing no library).
file(READ ${CMAKE_SOURCE_DIR}/packaging/debian/lintian-overrides overrides)
if(ZINTOR_STATIC)  # as cmake/Linking.cmake left it
  file(READ ${CMAKE_SOURCE_DIR}/packaging/debian/lintian-overrides-static static_overrides)
  string(APPEND overrides "${static_overrides}")
endif()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/lintian/zintor CONTENT "${overrides}" @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/lintian/zintor
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides)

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
# The maintainer scripts: the unit installed disabled, stopped on removal, purged with its state.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/debian/postinst ${CMAKE_SOURCE_DIR}/packaging/debian/prerm
    ${CMAKE_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The same source makes the same package: every time stamp in it is the last commit's (cpack reads
# SOURCE_DATE_EPOCH, which this file sets when it is not set already).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/PackageDate.cmake)
set(CPACK_ZINTOR_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "pager notifier for a Hayes modem on a serial line
Zintor counts the rings that a Hayes-compatible modem reports on the telephone
line and, at the set number of rings, has the modem dial a paging service
followed by a string of digits, hangs up and logs the page. It never answers
the call: the rings are the signal.

The package holds zintor, the dispatcher (a full-screen program for an 80x25
terminal, or one line per event without a terminal, for running as a
service); zinsetup, its installer; and zinmodem, a modem emulator on a
pseudo-terminal for trying Zintor without a modem. The systemd unit
zintor.service is installed disabled; an example udev rule is in
${CMAKE_INSTALL_FULL_DATAROOTDIR}/doc/zintor.")
include(CPack)
