# "iana-tlds.txt" for link detection (":/data/QuickPasteIANA/iana-tlds.txt"), generated at
# build time from Debian's publicsuffix package; nothing is downloaded.
set(OLVU_PUBLIC_SUFFIX_LIST "/usr/share/publicsuffix/public_suffix_list.dat"
    CACHE FILEPATH "Public suffix list the top-level-domain resource is generated from")
if(NOT EXISTS "${OLVU_PUBLIC_SUFFIX_LIST}")
  message(FATAL_ERROR "${OLVU_PUBLIC_SUFFIX_LIST} is missing: run scripts/install-deps (publicsuffix)")
endif()

olvu_add_generated_resource(tlds
  TOOL generate_tlds.cpp LIBS Qt6::Core
  INPUT ${OLVU_PUBLIC_SUFFIX_LIST}
  OUTPUT data/QuickPasteIANA/iana-tlds.txt
  COMMENT "Generating iana-tlds.txt from the public suffix list")
