# Installing like a Linux program: `cmake --install` puts the game and its tool under the prefix
# with a desktop entry and the program's icon; `cpack -G DEB` makes a Debian package of the same
# (tools/check-package.sh builds it and tries it in a clean directory).
include(GNUInstallDirs)

install(TARGETS vesperine vesperine-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vesperine.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon is the one the window shows, drawn by the program: the tool writes it as a PNG.
set(VESPERINE_ICON ${CMAKE_BINARY_DIR}/vesperine.png)
add_custom_command(OUTPUT ${VESPERINE_ICON}
                   COMMAND vesperine-tool icon ${VESPERINE_ICON}
                   DEPENDS vesperine-tool
                   COMMENT "Writing the program's icon")
add_custom_target(vesperine_icon ALL DEPENDS ${VESPERINE_ICON})
install(FILES ${VESPERINE_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)

set(CPACK_PACKAGE_NAME vesperine)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Vesperine developers <vesperine@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Run-time engine of the visual novel Vesperine")
set(CPACK_PACKAGE_DESCRIPTION
    "Plays the Shift-JIS scripts of the Japanese visual novel in an 800 x 600 window, with the\n"
    "companion tool for installing a copy, checking scripts and building the sample game.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries' packages are found by dpkg-shlibdeps; the fonts are read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "speech-dispatcher")
include(CPack)
