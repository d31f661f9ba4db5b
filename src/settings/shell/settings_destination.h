#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace olvu {

// The pages of the settings window, in declaration order (the sidebar has its own order).
enum class SettingsDestination {
  General,
  Authorization,
  Shortcuts,
  Search,
  Appearance,
  DesktopPet,
  Laboratory,
  Storage,
  Apps,
  About,
};

// What the sidebar and the page header show of one page. Texts are the Simplified Chinese
// source texts, looked up in the interface language before they are shown.
struct SettingsDestinationInfo {
  SettingsDestination destination;
  const char* rawValue;
  const char* title;
  // The symbol drawn for the page; `assetImageName`, when set, replaces it.
  const char* systemImage;
  const char* assetImageName;
  const char* subtitleLocalizationKey;
};

namespace SettingsDestinations {

// Every page, in declaration order.
const QList<SettingsDestinationInfo>& all();
const SettingsDestinationInfo& info(SettingsDestination destination);
QString rawValue(SettingsDestination destination);
// Exact, case-sensitive match of the ten raw values; anything else (also "", "General",
// "schedule") names no page.
std::optional<SettingsDestination> fromRawValue(const QString& rawValue);

// The raw values in sidebar order; a debug build appends "schedule", which names no page.
QStringList sidebarDestinationRawValues(bool isDebugBuild);
// The sidebar's pages: the raw values above that name a page, in the same order.
QList<SettingsDestination> sidebarDestinations(bool isDebugBuild);

// The page a navigation request leads to, from the current one: a listed page; an unknown
// or unlisted raw value leads to the general page. No request: stays.
SettingsDestination destinationForRequest(const std::optional<QString>& request,
                                          SettingsDestination current,
                                          const QList<SettingsDestination>& listed);

} // namespace SettingsDestinations

} // namespace olvu
