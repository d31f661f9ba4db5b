/*
 * Checks the table of settings pages and the rules built on it: how a raw string maps to a page,
 * which pages the sidebar lists, and where a requested string leads. Rules that cover the whole
 * table are tested by walking SettingsDestinations::all(), while order is tested against a literal
 * list. The tests share no state and need no widgets.
 */
#include "settings/shell/settings_destination.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using D = SettingsDestination;

TEST(SettingsDestination, RawValuesMatchExactly) {
  for (const SettingsDestinationInfo& row : SettingsDestinations::all()) {
    EXPECT_EQ(SettingsDestinations::fromRawValue(QString::fromLatin1(row.rawValue)),
              row.destination);
  }
  // Matching is exact: a capital letter, a leading space or a trailing space makes a string
  // unknown, and the result is then nullopt rather than a default page.
  for (const char* unknown : {"", "schedule", "General", "desktoppet", " general", "about "})
    EXPECT_EQ(SettingsDestinations::fromRawValue(QString::fromLatin1(unknown)), std::nullopt)
        << unknown;
}

TEST(SettingsDestination, SidebarListsTenPagesInOrderInEveryBuild) {
  const QList<D> expected{D::General, D::Shortcuts, D::Search,        D::Appearance, D::DesktopPet,
                          D::Storage, D::Apps,      D::Authorization, D::Laboratory, D::About};
  EXPECT_EQ(SettingsDestinations::sidebarDestinations(false), expected);
  EXPECT_EQ(SettingsDestinations::sidebarDestinations(true), expected);
  // The flag changes the raw values but not the pages: with true the strings end in "schedule",
  // which fromRawValue rejects, so the page list stays the same.
  EXPECT_EQ(SettingsDestinations::sidebarDestinationRawValues(true).last(), "schedule");
  EXPECT_EQ(SettingsDestinations::sidebarDestinationRawValues(false).size(), 10);
}

TEST(SettingsDestination, OnlyThePetPageHasAnImageAsset) {
  for (const SettingsDestinationInfo& row : SettingsDestinations::all()) {
    if (row.destination == D::DesktopPet)
      EXPECT_STREQ(row.assetImageName, "pet");
    else
      EXPECT_EQ(row.assetImageName, nullptr) << row.rawValue;
  }
}

TEST(SettingsDestination, RequestsLeadToListedPagesElseGeneral) {
  const QList<D> listed = SettingsDestinations::sidebarDestinations(false);
  struct Case {
    std::optional<QString> request;
    D current;
    D expected;
  };
  // An unknown or empty request leads to General whatever is current, while nullopt means no
  // request and keeps the current page: QString() on Search gives General, nullopt on Search gives
  // Search.
  const Case cases[] = {
      {QStringLiteral("storage"), D::General, D::Storage},
      {QStringLiteral("authorization"), D::About, D::Authorization},
      {QStringLiteral("storage"), D::Storage, D::Storage},
      {QStringLiteral("schedule"), D::Apps, D::General},
      {QStringLiteral("General"), D::Apps, D::General},
      {QString(), D::Search, D::General},
      {std::nullopt, D::Search, D::Search},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SettingsDestinations::destinationForRequest(c.request, c.current, listed), c.expected)
        << c.request.value_or(QStringLiteral("<none>")).toStdString();
  // A page the sidebar does not list is no place to go.
  EXPECT_EQ(SettingsDestinations::destinationForRequest(QStringLiteral("about"), D::Apps,
                                                        {D::General, D::Apps}),
            D::General);
}

} // namespace
} // namespace olvu
