# Every third-party library the project may use is found here once, each as its own target,
# so that a folder library names exactly the ones it uses (see src/CMakeLists.txt). Libraries
# no folder uses yet are still found: a missing package should fail the configure step, not
# the first change that needs it.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg Pdf PdfWidgets Multimedia DBus Network Concurrent Test)
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(Threads REQUIRED)
find_package(Qt6Keychain REQUIRED)

# One imported target per pkg-config module: PkgConfig::<module>, e.g. PkgConfig::libzip,
# PkgConfig::xcb-xfixes.
foreach(module IN ITEMS libpng libzip libheif tesseract lept libqrencode zlib source-highlight
    x11 xtst xfixes x11-xcb xcb xcb-xfixes xcb-xtest xcb-xinput xcb-ewmh xcb-icccm xcb-res
    xcb-keysyms xcb-xkb xcb-shm xcb-damage xcb-randr opencc)
  pkg_check_modules(${module} REQUIRED IMPORTED_TARGET ${module})
endforeach()

# Tesseract with Leptonica, libheif, libzip, OpenCC and libqrencode are opened at their first
# use, not linked (see foundation/library_on_demand.h): the program takes their headers only.
function(olvu_headers_only target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  foreach(module IN LISTS ARGN)
    foreach(property IN ITEMS INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_OPTIONS)
      get_target_property(value PkgConfig::${module} ${property})
      if(value)
        set_property(TARGET ${target} APPEND PROPERTY ${property} ${value})
      endif()
    endforeach()
  endforeach()
endfunction()
olvu_headers_only(Olvu::tesseract-headers tesseract lept)
olvu_headers_only(Olvu::libheif-headers libheif)
olvu_headers_only(Olvu::libzip-headers libzip)
olvu_headers_only(Olvu::opencc-headers opencc)
olvu_headers_only(Olvu::libqrencode-headers libqrencode)

find_library(PAM_LIBRARY pam REQUIRED)
add_library(Olvu::pam UNKNOWN IMPORTED)
set_target_properties(Olvu::pam PROPERTIES IMPORTED_LOCATION ${PAM_LIBRARY})

# Language identification of recognised text, linked by its module only (no pkg-config
# module; the header wants <cstdio> first, see the one file that includes it).
find_library(CLD2_LIBRARY cld2 REQUIRED)
find_path(CLD2_INCLUDE_DIR cld2/public/compact_lang_det.h REQUIRED)
add_library(Olvu::cld2 UNKNOWN IMPORTED)
set_target_properties(Olvu::cld2 PROPERTIES IMPORTED_LOCATION ${CLD2_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${CLD2_INCLUDE_DIR})
