# Installing: the assistant reads its files from the folder that holds its executable, so the
# executable and the sample files go into one folder of their own, beside the paint program;
# the desktop entry, the icon and the metainfo go where the desktop looks for them.
include(GNUInstallDirs)
set(QUILLMOOR_FOLDER "/opt/quillmoor" CACHE PATH
    "The assistant's folder: the paint program's folder, or a folder of its own")
set(QUILLMOOR_EXECUTABLE "${QUILLMOOR_FOLDER}/quillmoor-assistant")
install(TARGETS quillmoor-assistant RUNTIME DESTINATION "${QUILLMOOR_FOLDER}")
# A folder that already holds the paint program's own help and defaults keeps them.
install(CODE "
    foreach(sample helptext.txt defaults.txt)
        set(target \"\$ENV{DESTDIR}${QUILLMOOR_FOLDER}/\${sample}\")
        if(EXISTS \"\${target}\")
            message(STATUS \"Keeping: \${target}\")
        else()
            file(INSTALL \"${CMAKE_CURRENT_SOURCE_DIR}/samples/\${sample}\" DESTINATION \"${QUILLMOOR_FOLDER}\")
        endif()
    endforeach()")
configure_file(${PROJECT_SOURCE_DIR}/packaging/org.example.QuillmoorAssistant.desktop.in org.example.QuillmoorAssistant.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/org.example.QuillmoorAssistant.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ASSETS_DIR}/icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME org.example.QuillmoorAssistant.png)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.example.QuillmoorAssistant.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmoor-assistant)
set(CPACK_PACKAGE_CONTACT "Marrowby Animation <quillmoor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The package's dependencies are read off the libraries the executable really links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
