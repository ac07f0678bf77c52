# What `cmake --install` lays out under a prefix, and the Debian package `cpack -G DEB` makes of it:
#   bin/tessary, bin/tessary-gui
#   share/tessary/                 support files and the program's help (Manual/)
#   share/applications/, share/icons/hicolor/, share/mime/packages/   the desktop entry
#   share/man/man1/tessary.1       made from the program's own help
#   share/bash-completion/completions/tessary
# Nothing in the layout names the prefix: the programs find share/tessary relative to themselves.
include(GNUInstallDirs)
set(TESSARY_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/tessary)

# The manual page, from `tessary --help` and every `tessary COMMAND --help`.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tessary.1
  COMMAND ${TESSARY_BUILD_ENV} ${CMAKE_COMMAND} -DTESSARY=$<TARGET_FILE:tessary> -DOUT=${CMAKE_BINARY_DIR}/tessary.1
          -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
  DEPENDS tessary ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
  COMMENT "Writing the manual page from the program's help")
add_custom_target(man_page ALL DEPENDS ${CMAKE_BINARY_DIR}/tessary.1)

# The icon: the drawing, and bitmaps of it for desktops that want them (when rsvg-convert is there).
set(TESSARY_ICON ${CMAKE_SOURCE_DIR}/packaging/tessary.svg)
set(TESSARY_ICON_SIZES 48 128 256)
find_program(RSVG_CONVERT rsvg-convert)
set(TESSARY_ICON_BITMAPS)
if(RSVG_CONVERT)
  foreach(size ${TESSARY_ICON_SIZES})
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/tessary.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${TESSARY_ICON}
      DEPENDS ${TESSARY_ICON})
    list(APPEND TESSARY_ICON_BITMAPS ${png})
  endforeach()
  add_custom_target(icons ALL DEPENDS ${TESSARY_ICON_BITMAPS})
else()
  message(STATUS "rsvg-convert not found: only the scalable icon is installed")
endif()

install(TARGETS tessary RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TESSARY_DATA_OUTPUTS} DESTINATION ${TESSARY_SHARE_DIR})
install(FILES ${CMAKE_BINARY_DIR}/tessary.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tessary.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tessary)

if(TARGET tessary-gui)
  install(TARGETS tessary-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The pages and the compiled file; the compiler's project files stay in the build.
  install(DIRECTORY ${CMAKE_BINARY_DIR}/Manual/ DESTINATION ${TESSARY_SHARE_DIR}/Manual
    PATTERN "*.hh[pck]" EXCLUDE)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/tessary.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/tessary-mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tessary.xml)
  install(FILES ${TESSARY_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(png ${TESSARY_ICON_BITMAPS})
    get_filename_component(size_dir ${png} DIRECTORY)
    get_filename_component(size ${size_dir} NAME)
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
  endforeach()
endif()

# The Debian package. dpkg-shlibdeps finds the libraries the programs link (libc, libstdc++,
# PCRE2, Qt 6 Widgets ...); the programs they run are named here.
set(CPACK_PACKAGE_NAME tessary)
set(CPACK_PACKAGE_VENDOR "Tessary")
set(CPACK_PACKAGE_CONTACT "Tessary developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reference documentation for the stored procedures of SQL Server scripts")
set(CPACK_PACKAGE_DESCRIPTION
  "Tessary reads the SQL script files of a SQL Server code base and writes reference
documentation for its stored procedures: one HTML page per procedure, summary pages,
contents and index, compiled into one .chm help file. It comes as a command-line
program (tessary) and a desktop wizard (tessary-gui).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fp-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
