# The welcome image of a new history (":/QuickPasteSeedContent/welcome.png"), drawn at build
# time by tools/generate_welcome_image.cpp from Olvu's own mark.
olvu_add_generated_resource(welcome_image
  TOOL generate_welcome_image.cpp LIBS Qt6::Gui Qt6::Svg
  INPUT ${CMAKE_CURRENT_LIST_DIR}/icons/olvu.svg
  OUTPUT QuickPasteSeedContent/welcome.png
  COMMENT "Drawing the welcome image")
