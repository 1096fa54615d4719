# Installing and packaging: the binary, the example input scripts, a desktop
# entry, the icon (drawn by worksite-icon at build time) and AppStream
# metadata, in the usual places under the prefix; CPack makes a .deb of it.
include(GNUInstallDirs)

set(WS_RELEASE_DATE "2026-12-24")
set(WS_APP_ID org.worksite.Worksite)

install(TARGETS worksite RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/worksite/examples)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/controls.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${WS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${WS_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${WS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${WS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

add_executable(worksite-icon ${CMAKE_SOURCE_DIR}/packaging/WorksiteIcon.cpp)
target_link_libraries(worksite-icon PRIVATE PkgConfig::STB)
set(WS_ICON_SIZES 48 64 128 256 512)
set(icon_files)
foreach(size IN LISTS WS_ICON_SIZES)
  set(png ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/worksite.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}
                     COMMAND worksite-icon ${png} ${size}
                     DEPENDS worksite-icon
                     COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(worksite-icons ALL DEPENDS ${icon_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME worksite)
set(CPACK_PACKAGE_VENDOR "Worksite")
set(CPACK_PACKAGE_CONTACT "Worksite developers <worksite@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D construction-vehicle game with ten missions")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries' packages come from dpkg-shlibdeps; what the game opens
# at run time without linking it (the font, OpenGL and EGL drivers) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1, libgl1-mesa-dri")
# gzip: the package builds in seconds, so the test can build one on every run.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
