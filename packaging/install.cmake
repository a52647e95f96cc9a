# Installing: the assistant reads its files from the folder that holds its executable, so the
# executable goes into the paint program's folder; the desktop entry, the icons and the metainfo go
# where the desktop looks for them, and the sample help and defaults files into the assistant's own
# data folder. helptext.txt and defaults.txt beside the assistant belong to the paint program:
# nothing here replaces or removes them.
include(GNUInstallDirs)
set(QUILLMOOR_FOLDER "/opt/quillmoor" CACHE PATH
    "The assistant's folder: the paint program's folder, or a folder of its own")
option(QUILLMOOR_SEED_SAMPLES
    "Copy the samples beside the assistant where it has no help or defaults file (off for a package, whose maintainer scripts do it)"
    ON)
set(QUILLMOOR_EXECUTABLE "${QUILLMOOR_FOLDER}/quillmoor-assistant")
set(QUILLMOOR_SAMPLES "${CMAKE_INSTALL_DATADIR}/quillmoor-assistant/samples")
install(TARGETS quillmoor-assistant RUNTIME DESTINATION "${QUILLMOOR_FOLDER}")
install(FILES samples/helptext.txt samples/defaults.txt DESTINATION "${QUILLMOOR_SAMPLES}")
if(QUILLMOOR_SEED_SAMPLES)
    # A file of the name in any letter case is the paint program's (the assistant reads
    # HELPTEXT.TXT as its help): it is kept, and no sample of the exact name goes beside it.
    install(CODE "
        set(folder \"\$ENV{DESTDIR}${QUILLMOOR_FOLDER}\")
        file(GLOB present LIST_DIRECTORIES true \"\${folder}/*\")
        foreach(sample helptext.txt defaults.txt)
            set(kept \"\")
            foreach(entry IN LISTS present)
                get_filename_component(name \"\${entry}\" NAME)
                string(TOLOWER \"\${name}\" lower)
                if(lower STREQUAL sample)
                    set(kept \"\${entry}\")
                endif()
            endforeach()
            if(kept)
                message(STATUS \"Keeping: \${kept}\")
            else()
                file(INSTALL \"${CMAKE_CURRENT_SOURCE_DIR}/samples/\${sample}\" DESTINATION \"${QUILLMOOR_FOLDER}\")
            endif()
        endforeach()")
endif()

configure_file(${PROJECT_SOURCE_DIR}/packaging/org.example.QuillmoorAssistant.desktop.in
               org.example.QuillmoorAssistant.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/org.example.QuillmoorAssistant.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The windows' own 32 x 32 palette icon, and the same brush drawn larger for menus and software
# centres.
foreach(size 32 64 128)
    set(icon ${ASSETS_DIR}/icon-${size}.png)
    if(size EQUAL 32)
        set(icon ${ASSETS_DIR}/icon.png)
    endif()
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME org.example.QuillmoorAssistant.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.example.QuillmoorAssistant.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The command on PATH: a link to the assistant in its folder, where it still finds its files, since
# it looks beside its real executable. Its manual page goes beside it.
install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(link \"\${bin}/quillmoor-assistant\")
    file(MAKE_DIRECTORY \"\${bin}\")
    message(STATUS \"Installing: \${link} -> ${QUILLMOOR_EXECUTABLE}\")
    file(CREATE_LINK \"${QUILLMOOR_EXECUTABLE}\" \"\${link}\" SYMBOLIC)")
configure_file(${PROJECT_SOURCE_DIR}/packaging/quillmoor-assistant.1.in quillmoor-assistant.1 @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quillmoor-assistant.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
