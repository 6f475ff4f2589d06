# Installation layout and the Debian package. The viewer finds its manual, gpl.txt and the
# examples beside its executable in the build folder and in share/kurvilo/ when installed
# (platform/data_files.h).
include(GNUInstallDirs)

install(TARGETS rohwand RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The example scripts keep their run bit.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kurvilo/examples
        USE_SOURCE_PERMISSIONS)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/deb/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kurvilo)

# The changelog in Debian's format, its newest entry carrying the project's version, compressed
# as policy asks for a native package.
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM AND NOT WIN32)
  set(changelog ${CMAKE_BINARY_DIR}/deb/changelog)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/deb/changelog.in ${changelog} @ONLY)
  add_custom_command(
    OUTPUT ${changelog}.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -k -f ${changelog}
    DEPENDS ${changelog}
    VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${changelog}.gz)
  install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kurvilo)
endif()

# The viewer itself and gpl.txt are installed beside their targets (viewer/platform/qt).
if(KURVILO_BUILD_GUI)
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kurvilo.pdf DESTINATION ${CMAKE_INSTALL_DATADIR}/kurvilo)
endif()

# Windows: the portable zip, kurvilo-VERSION-windows-x64.zip in the build folder, from
# "cmake --build --preset windows --target windows_zip" (scripts/build-windows-zip.sh).
# Everything the viewer needs is inside kurvilo.exe (static Qt, its plugins, the icon, the
# manifest and Qt's German texts); the manual is found beside it as kurvilo.pdf.
if(WIN32 AND KURVILO_BUILD_GUI)
  set(zip_name kurvilo-${PROJECT_VERSION}-windows-x64)
  set(zip_file ${CMAKE_BINARY_DIR}/${zip_name}.zip)
  set(zip_files $<TARGET_FILE:kurvilo> $<TARGET_FILE:rohwand> ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kurvilo.pdf
                ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/gpl.txt)
  add_custom_command(
    OUTPUT ${zip_file}
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${CMAKE_BINARY_DIR}/zip/${zip_name} -DZIP=${zip_file} -DSTRIP=${CMAKE_STRIP}
            "-DFILES=${zip_files}" -DEXAMPLES=${PROJECT_SOURCE_DIR}/examples
            -P ${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake
    DEPENDS kurvilo rohwand manual kurvilo_gpl_txt ${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake
    COMMENT "Packing ${zip_name}.zip"
    VERBATIM)
  add_custom_target(windows_zip DEPENDS ${zip_file})
endif()

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kurvilo)
set(CPACK_PACKAGE_VENDOR "Kurvilo developers")
set(CPACK_PACKAGE_CONTACT "Kurvilo developers <kurvilo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fast viewer for measurement logs, with a raw-data converter")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The summary above is the first line; CPack indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kurvilo charts measurement logs (text tables of date, time and one value per
channel) as curves over a shared time axis. It pages and zooms through years
of data with keyboard and mouse, reads values under the pointer, follows logs
that are still being written and prints the chart. Its user interface is
German.

rohwand converts raw delimited data files into such logs, computing every
output column with a small formula.")
# The Qt libraries come from the binaries' own links; the window-system plugins are loaded at
# run time and the chart's fixed-pitch font is Liberation Mono, so both are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# Manual and report open in the desktop's programs through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
if(KURVILO_BUILD_GUI)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-qpa-plugins")
endif()
include(CPack)
