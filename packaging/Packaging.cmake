# Installing and packaging: the binary, the example input scripts, a desktop
# entry, the icon (drawn by worksite-icon at build time) and AppStream
# metadata, in the usual places under the prefix; CPack makes a .deb of it.
include(GNUInstallDirs)

set(WS_RELEASE_DATE "2026-12-24")
set(WS_RELEASE_DATE_RFC2822 "Thu, 24 Dec 2026 12:00:00 +0000")
set(WS_APP_ID org.worksite.Worksite)
# Where players and packagers reach the project (package, changelog, AppStream).
set(WS_HOMEPAGE "https://worksite.example" CACHE STRING "the project's web address")
set(WS_CONTACT "Worksite developers <developers@worksite.example>" CACHE STRING "the maintainers' name and address")
# A game, so in games/ as the games section has it (on the PATH of every Debian user).
set(WS_INSTALL_GAMESDIR games CACHE STRING "where the game's binary goes under the prefix")

# The icon's picture, drawn by worksite-icon for the installed sizes and by
# the game for its window.
add_library(ws_icon_art STATIC ${CMAKE_SOURCE_DIR}/packaging/IconArt.cpp)
target_include_directories(ws_icon_art PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(ws_app_lib PUBLIC ws_icon_art)

install(TARGETS worksite RUNTIME DESTINATION ${WS_INSTALL_GAMESDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/worksite/examples)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/controls.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${WS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${WS_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${WS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${WS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

add_executable(worksite-icon ${CMAKE_SOURCE_DIR}/packaging/WorksiteIcon.cpp)
target_link_libraries(worksite-icon PRIVATE ws_icon_art PkgConfig::STB)

# The manual page, from the table of options --help prints; the changelog and
# the copyright file. Compressed as Debian has them (-n: the same bytes every build).
add_executable(worksite-manpage ${CMAKE_SOURCE_DIR}/packaging/WorksiteManPage.cpp)
target_link_libraries(worksite-manpage PRIVATE ws_app_lib)
target_compile_definitions(worksite-manpage PRIVATE WS_VERSION="${PROJECT_VERSION}"
                                                    WS_RELEASE_DATE="${WS_RELEASE_DATE}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
set(ws_man ${CMAKE_BINARY_DIR}/packaging/worksite.6)
add_custom_command(OUTPUT ${ws_man}.gz
                   COMMAND worksite-manpage ${ws_man}
                   COMMAND gzip -9nf ${ws_man}
                   DEPENDS worksite-manpage
                   COMMENT "Writing the manual page")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
                   COMMENT "Compressing the changelog")
add_custom_target(worksite-docs ALL DEPENDS ${ws_man}.gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${ws_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${CMAKE_BINARY_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Pictures of the game for its AppStream page, taken by the game itself
# (offscreen, so a GL driver is needed; the package script turns this on).
option(WS_SCREENSHOTS "Take the AppStream screenshots with the built game" OFF)
if(WS_SCREENSHOTS)
  set(ws_shots ${CMAKE_BINARY_DIR}/packaging/screenshots)
  add_custom_command(
    OUTPUT ${ws_shots}/mission-1.png ${ws_shots}/main-menu.png
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ws_shots}/data
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ws_shots}
    COMMAND ${CMAKE_COMMAND} -E env LP_NUM_THREADS=0 $<TARGET_FILE:worksite> --headless --offline --ads off
            --data-dir ${ws_shots}/data --input-script ${CMAKE_SOURCE_DIR}/docs/examples/start-mission-1.txt
            --screenshot ${ws_shots}/mission-1.png --screenshot-at 16
    COMMAND ${CMAKE_COMMAND} -E env LP_NUM_THREADS=0 $<TARGET_FILE:worksite> --headless --offline --ads off
            --data-dir ${ws_shots}/data --screenshot ${ws_shots}/main-menu.png --screenshot-at 4
    DEPENDS worksite ${CMAKE_SOURCE_DIR}/docs/examples/start-mission-1.txt
    COMMENT "Taking the AppStream screenshots")
  add_custom_target(worksite-screenshots ALL DEPENDS ${ws_shots}/mission-1.png ${ws_shots}/main-menu.png)
endif()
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
set(CPACK_PACKAGE_CONTACT "${WS_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D construction-vehicle game with ten missions")
# Lines within 80 columns: each becomes a line of the package's extended description.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "On one construction map you drive an excavator, a bulldozer, a magnet crane,"
       "a magnet picker, a van, a loader, a concrete mixer and a road roller, and walk"
       "a worker on foot, through ten missions: dig up a burst water main, carry pipes"
       "with a magnet, pour concrete and flatten the gravel."
       "Play with the keyboard, a gamepad or touch; every key and button can be"
       "remapped. The game shows advertising.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${WS_HOMEPAGE}")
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
