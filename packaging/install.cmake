# Writes the desktop entry at install time, so that it names the prefix actually installed to
# (cmake --install --prefix P, or /usr inside the DEB package). The planner reads its two
# restriction files from its working folder; the entry starts it in the installed data folder.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(ORVEL_INSTALL_BIN "${prefix}/@CMAKE_INSTALL_BINDIR@")
set(ORVEL_INSTALL_DATA "${prefix}/@CMAKE_INSTALL_DATADIR@/orvel")
set(ORVEL_INSTALL_ICON "${prefix}/@CMAKE_INSTALL_DATADIR@/icons/hicolor/scalable/apps/orvel-obsplanner.svg")
configure_file("@PROJECT_SOURCE_DIR@/packaging/orvel-obsplanner.desktop.in"
               "@PROJECT_BINARY_DIR@/packaging/orvel-obsplanner.desktop" @ONLY)
file(INSTALL "@PROJECT_BINARY_DIR@/packaging/orvel-obsplanner.desktop"
     DESTINATION "${prefix}/@CMAKE_INSTALL_DATADIR@/applications")
