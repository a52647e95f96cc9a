# The Windows executable: one file, with static Qt and a static compiler runtime inside, its icon,
# its version and a manifest, and the same bytes from every build of the same sources.
set_target_properties(quillmoor-assistant PROPERTIES WIN32_EXECUTABLE ON)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillmoor-assistant.rc.in ${CMAKE_CURRENT_BINARY_DIR}/quillmoor-assistant.rc
    @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/quillmoor-assistant.rc PROPERTIES
    OBJECT_DEPENDS "${ASSETS_DIR}/icon.ico;${CMAKE_CURRENT_LIST_DIR}/quillmoor-assistant.manifest")
target_sources(quillmoor-assistant PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/quillmoor-assistant.rc)
# -static puts libgcc, libstdc++ and winpthread inside; no timestamp in the headers.
target_link_options(quillmoor-assistant PRIVATE -static -Wl,--no-insert-timestamp)
