# The welcome image of a new history (":/QuickPasteSeedContent/welcome.png"), drawn at build
# time by tools/generate_welcome_image.cpp from Olvu's own mark.
add_executable(olvu_generate_welcome_image ${CMAKE_CURRENT_LIST_DIR}/tools/generate_welcome_image.cpp)
target_link_libraries(olvu_generate_welcome_image PRIVATE Qt6::Gui Qt6::Svg)

set(OLVU_WELCOME_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/QuickPasteSeedContent)
set(OLVU_WELCOME_FILE ${OLVU_WELCOME_DIR}/welcome.png)
set(OLVU_WELCOME_MARK ${CMAKE_CURRENT_LIST_DIR}/icons/olvu.svg)
add_custom_command(
  OUTPUT ${OLVU_WELCOME_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${OLVU_WELCOME_DIR}
  COMMAND olvu_generate_welcome_image ${OLVU_WELCOME_MARK} ${OLVU_WELCOME_FILE}
  DEPENDS olvu_generate_welcome_image ${OLVU_WELCOME_MARK}
  COMMENT "Drawing the welcome image"
  VERBATIM)
set_source_files_properties(${OLVU_WELCOME_FILE} PROPERTIES GENERATED TRUE)

qt_add_resources(olvu_resources "olvu_generated_welcome" PREFIX "/"
  BASE ${CMAKE_CURRENT_BINARY_DIR}/generated FILES ${OLVU_WELCOME_FILE})
