# "iana-tlds.txt" for link detection (":/data/QuickPasteIANA/iana-tlds.txt"), generated at
# build time from Debian's publicsuffix package; nothing is downloaded.
set(OLVU_PUBLIC_SUFFIX_LIST "/usr/share/publicsuffix/public_suffix_list.dat"
    CACHE FILEPATH "Public suffix list the top-level-domain resource is generated from")
if(NOT EXISTS "${OLVU_PUBLIC_SUFFIX_LIST}")
  message(FATAL_ERROR "${OLVU_PUBLIC_SUFFIX_LIST} is missing: run scripts/install-deps (publicsuffix)")
endif()

add_executable(olvu_generate_tlds ${CMAKE_CURRENT_LIST_DIR}/tools/generate_tlds.cpp)
target_link_libraries(olvu_generate_tlds PRIVATE Qt6::Core)

set(OLVU_TLD_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/data/QuickPasteIANA)
set(OLVU_TLD_FILE ${OLVU_TLD_DIR}/iana-tlds.txt)
add_custom_command(
  OUTPUT ${OLVU_TLD_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${OLVU_TLD_DIR}
  COMMAND olvu_generate_tlds ${OLVU_PUBLIC_SUFFIX_LIST} ${OLVU_TLD_FILE}
  DEPENDS olvu_generate_tlds ${OLVU_PUBLIC_SUFFIX_LIST}
  COMMENT "Generating iana-tlds.txt from the public suffix list"
  VERBATIM)
set_source_files_properties(${OLVU_TLD_FILE} PROPERTIES GENERATED TRUE)

qt_add_resources(olvu_resources "olvu_generated_tlds" PREFIX "/"
  BASE ${CMAKE_CURRENT_BINARY_DIR}/generated FILES ${OLVU_TLD_FILE})
