# Olvu's own source-highlight definitions (swift, typescript, yaml). source-highlight reads
# definitions from files, not from Qt resources, so they are shipped as a data folder:
# copied into <build>/share/olvu/code-languages at configure time (the program and the tests
# find them there) and installed into <prefix>/share/olvu/code-languages.
# analysis/code_language_definitions.cpp looks in both (see OLVU_*_DATA_DIR in src/).
include(GNUInstallDirs)

file(GLOB OLVU_CODE_LANGUAGE_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/code-languages/*.lang)
set(OLVU_CODE_LANGUAGES_BUILD_DIR ${PROJECT_BINARY_DIR}/share/olvu/code-languages)
foreach(lang_file IN LISTS OLVU_CODE_LANGUAGE_FILES)
  get_filename_component(lang_name ${lang_file} NAME)
  configure_file(${lang_file} ${OLVU_CODE_LANGUAGES_BUILD_DIR}/${lang_name} COPYONLY)
endforeach()
install(FILES ${OLVU_CODE_LANGUAGE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/olvu/code-languages)
