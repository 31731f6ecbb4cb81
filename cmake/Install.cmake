# What `cmake --install` puts where, and the .deb that CPack makes of it (docs/INSTALL.md).
#
#   bin/hideseek
#   share/tolvik-hideseek/content     the content folder of the source tree
#   share/tolvik-hideseek/generated   what the build generated (models, maps, sounds, UI art)
#   share/applications/io.tolvik.HideSeek.desktop
#   share/metainfo/io.tolvik.HideSeek.metainfo.xml
#   share/icons/hicolor/<N>x<N>/apps/io.tolvik.HideSeek.png
#
# The game looks for share/tolvik-hideseek next to its own bin folder first, so an installed
# copy finds its content under any prefix (src/app/main.cpp, FindContentRoots).
include(GNUInstallDirs)

set(HS_APP_ID io.tolvik.HideSeek)
set(HS_SHARE_DIR "${CMAKE_INSTALL_DATADIR}/tolvik-hideseek")
# The release date in the metainfo file: the day of the last commit, so builds repeat.
execute_process(COMMAND git log -1 --format=%cs WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
                OUTPUT_VARIABLE HS_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT HS_RELEASE_DATE)
  string(TIMESTAMP HS_RELEASE_DATE "%Y-%m-%d" UTC)
endif()
configure_file("${CMAKE_SOURCE_DIR}/packaging/${HS_APP_ID}.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/packaging/${HS_APP_ID}.metainfo.xml" @ONLY)

install(TARGETS hideseek RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${HS_CONTENT_DIR}/" DESTINATION "${HS_SHARE_DIR}/content")
install(DIRECTORY "${HS_GENERATED_CONTENT_DIR}/" DESTINATION "${HS_SHARE_DIR}/generated"
        PATTERN "*.stamp" EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${HS_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_BINARY_DIR}/packaging/${HS_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
if(TARGET hs_app_icons)
  foreach(n ${HS_APP_ICON_SIZES})
    install(FILES "${HS_APP_ICON_DIR}/${n}x${n}/hideseek.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps" RENAME "${HS_APP_ID}.png")
  endforeach()
  add_dependencies(hideseek hs_app_icons)
endif()

# cpack -G DEB (from a release build folder) makes tolvik-hideseek_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME tolvik-hideseek)
set(CPACK_PACKAGE_VENDOR "Tolvik")
set(CPACK_PACKAGE_CONTACT "Tolvik games <games@tolvik.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL_mixer is opened at run time (only where a sound device can be), so the linked-library
# scan cannot see it: named here, or an installed game would stay silent.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0")
set(CPACK_STRIP_FILES ON)
include(CPack)
