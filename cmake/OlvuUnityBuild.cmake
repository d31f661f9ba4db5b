# Unity builds (the dev preset turns CMAKE_UNITY_BUILD on): each target compiles its sources
# in batches of 16 per translation unit, so the Qt, std and sanitizer work of the headers is
# done once per batch instead of once per file. Files that define, at file scope (anonymous
# namespace, static, #define), a name another file of the same target defines too cannot
# share a batch with it; they compile on their own. When a new file clashes with one in its
# batch ("redefinition of ..."), rename the file-local name or add the file here.
set(OLVU_UNITY_ALONE
  bench/backup_bench.cpp
  bench/hotkey_bench.cpp
  bench/ingest_bench.cpp
  bench/panel_bench.cpp
  bench/pet_bench.cpp
  bench/sync_bench.cpp
  src/app/olvu_app.cpp
  src/features/filesearch/file_search_metadata_pill.cpp
  src/features/filesearch/file_search_result_icon_view.cpp
  src/features/pet/decorations/desktop_pet_emoji_decoration.cpp
  src/features/stack/stack_list_view.cpp
  src/foundation/persistence/model_container.cpp
  src/foundation/persistence/predicate.cpp
  src/foundation/text/folded_search.cpp
  src/foundation/zip/zip_reader.cpp
  src/history/capture_ingest.cpp
  src/history/clipboard_cleanup.cpp
  src/platform/linux/x11_clipboard_worker.cpp
  src/platform/linux/tesseract_text_recognizer.cpp
  src/platform/linux/x11_grab_modifiers.cpp
  src/platform/linux/x11_window_facts.cpp
  src/quickpaste/assembly/quick_paste_search_overlays.cpp
  src/quickpaste/cards/quick_paste_card_presentation.cpp
  src/quickpaste/data/quick_paste_custom_categories.cpp
  src/quickpaste/data/quick_paste_page_fetcher.cpp
  src/quickpaste/preview/folder_preview_rows.cpp
  src/quickpaste/preview/ocr_result_panel_view.cpp
  src/screenshot/editor/editor_size_bar.cpp
  src/screenshot/editor/editor_translation.cpp
  src/screenshot/longshot/long_screenshot_progress_card.cpp
  src/search/application_browser_records.cpp
  src/search/application_icon_lookup.cpp
  src/store/clipboard_item_lookup.cpp
  tests/app/app_hot_keys_test.cpp
  tests/app/app_model_lock_test.cpp
  tests/app/app_model_settings_test.cpp
  tests/backup/clipboard_backup_hostile_archive_test.cpp
  tests/features/notebook/calculator_notebook_view_test.cpp
  tests/features/notebook/calculator_top_bar_test.cpp
  tests/features/pet/desktop_pet_controller_test.cpp
  tests/features/pet/desktop_pet_decorations_controller_test.cpp
  tests/features/pet/desktop_pet_emoji_decoration_test.cpp
  tests/features/pet/desktop_pet_portals_x11_test.cpp
  tests/features/pet/desktop_pet_rules_test.cpp
  tests/features/selectedtext/selected_text_copy_controller_test.cpp
  tests/features/stack/stack_key_map_test.cpp
  tests/lock/app_lock_pam_test.cpp
  tests/lock/app_lock_service_test.cpp
  tests/lock/keychain_service_test.cpp
  tests/quickpaste/cards/quick_paste_card_cells_test.cpp
  tests/quickpaste/commands/paste_service_test.cpp
  tests/quickpaste/data/quick_paste_inline_file_search_test.cpp
  tests/quickpaste/panel/quick_paste_panel_rules_test.cpp
  tests/quickpaste/panel/quick_paste_panel_view_test.cpp
  tests/quickpaste/searchbar/quick_paste_row_mode_toggle_button_test.cpp
  tests/quickpaste/searchbar/quick_paste_search_bar_test.cpp
  tests/screenshot/longshot/long_screenshot_frame_processor_test.cpp
  tests/settings/pages/settings_general_view_test.cpp
  tests/settings/shell/settings_destination_test.cpp
  tests/settings/shell/settings_window_x11_test.cpp
)
list(TRANSFORM OLVU_UNITY_ALONE PREPEND ${PROJECT_SOURCE_DIR}/)
set(olvu_unity_dirs ${PROJECT_SOURCE_DIR}/src)
if(OLVU_BUILD_TESTS)
  list(APPEND olvu_unity_dirs ${PROJECT_SOURCE_DIR}/tests)
endif()
if(OLVU_BUILD_BENCH OR OLVU_CHECK_BENCH)
  list(APPEND olvu_unity_dirs ${PROJECT_SOURCE_DIR}/bench)
endif()
set_property(SOURCE ${OLVU_UNITY_ALONE} DIRECTORY ${olvu_unity_dirs}
  PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)

# A moved or deleted file would leave its entry above doing nothing, and the clash it stands
# for would come back unnoticed once the file's new path shares a batch again.
foreach(file IN LISTS OLVU_UNITY_ALONE)
  if(NOT EXISTS ${file})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
    message(FATAL_ERROR "cmake/OlvuUnityBuild.cmake lists ${relative}, which does not exist: "
      "give its new path, or drop the entry")
  endif()
endforeach()

# Each target's moc output (mocs_compilation.cpp, which automoc writes at build time and which
# includes every moc file of the target) compiles inside the target's last batch instead of on
# its own: there the Qt and project headers the moc files include are parsed already, so it
# adds about a second to the batch instead of a whole parse of its own (10 s for a panel
# library). A small file made here includes it; the automoc step runs before every compile of
# its target, so the file exists by then.
function(olvu_batch_moc_output target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(automoc ${target} AUTOMOC)
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT automoc OR NOT unity)
    return()
  endif()
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batched ${binary_dir}/${target}_mocs.cpp)
  file(CONFIGURE OUTPUT ${batched}
    CONTENT "#include \"${target}_autogen/mocs_compilation.cpp\"\n")
  target_sources(${target} PRIVATE ${batched})
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    DIRECTORY ${source_dir} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

foreach(dir IN ITEMS ${PROJECT_SOURCE_DIR}/resources ${olvu_unity_dirs})
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    olvu_batch_moc_output(${target})
  endforeach()
endforeach()
