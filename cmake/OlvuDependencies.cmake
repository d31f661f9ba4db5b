# Every third-party library the project links, gathered on one interface target so that
# each source folder can use what it needs without its own find logic.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg Pdf Multimedia DBus Network Concurrent Test)
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(Threads REQUIRED)
find_package(Qt6Keychain REQUIRED)
pkg_check_modules(OLVU_PKG REQUIRED IMPORTED_TARGET
  libzip libheif tesseract lept libqrencode
  x11 xtst xfixes x11-xcb xcb xcb-xfixes xcb-xtest xcb-xinput xcb-ewmh xcb-icccm xcb-res zlib)
find_library(PAM_LIBRARY pam REQUIRED)

add_library(olvu_deps INTERFACE)
target_link_libraries(olvu_deps INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Svg Qt6::Pdf Qt6::Multimedia Qt6::DBus Qt6::Network
  Qt6::Concurrent Qt6::GuiPrivate
  SQLite::SQLite3 ICU::uc ICU::i18n ICU::data qt6keychain
  PkgConfig::OLVU_PKG ${PAM_LIBRARY} Threads::Threads)
