/*
 * Checks the values of a newly created settings row and the accessors that turn its raw fields
 * into typed ones. A raw field can be absent or hold an unknown text, and the accessor then falls
 * back: the sync provider to a boolean flag, the color mode to the system's, and masking to on.
 */
#include "model/app_settings.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(AppSettingsTest, NewRowHoldsCreationDefaults) {
  const AppSettings s;
  EXPECT_EQ(s.id, "default");
  EXPECT_EQ(s.pasteShortcut, QStringLiteral("⌘⇧V"));
  EXPECT_EQ(s.applicationBrowserShortcut, QStringLiteral("⌃A"));
  EXPECT_EQ(s.fullscreenClipboardShortcut, QStringLiteral("⌃⌥F"));
  EXPECT_EQ(s.noteShortcut, QStringLiteral("⌃⌥N"));
  EXPECT_EQ(s.recentApplicationsShortcut, QStringLiteral("⌃⌥X"));
  EXPECT_EQ(s.quickPastePreviewShortcut, QStringLiteral("Space"));
  EXPECT_EQ(s.syncProviderRaw, QStringLiteral("local"));
  EXPECT_FALSE(s.enableiCloudSync);
  EXPECT_EQ(s.maxStorageMB, -1);
  EXPECT_EQ(s.quickPastePreviewTextSize, 16.0);
  EXPECT_EQ(s.quickPasteSearchModeOrderRaw, QStringLiteral("clipboard,application,file"));
  // The raw default text must parse to the order the code calls its default, so the two cannot
  // drift apart.
  EXPECT_EQ(s.quickPasteSearchModeOrder(), QuickPasteSearchModes::defaultOrder());
  // None of these may be set on a new row; a single one with a value makes the whole chain true.
  EXPECT_FALSE(s.quickPastePositionX || s.quickPastePositionY || s.quickPasteSavedPositionsData ||
               s.quickPasteApplicationsBrowserSavedPositionsData || s.recentAppsData ||
               s.hiddenRecentAppsData || s.fileSearchDirectoryBookmarksData ||
               s.desktopPetSavedPlacementsData || s.desktopPetLastScreenID ||
               s.desktopPetEmojiDebugSelection || s.desktopPetHiddenUntil);
}

struct SyncCase {
  std::optional<QString> raw;
  bool legacyFlag;
  SyncProvider expected;
};

TEST(AppSettingsTest, SyncProviderReadsRawThenLegacyFlag) {
  // The raw text counts only on an exact match, and then it wins over the flag. An absent, empty
  // or differently cased text leaves the choice to the flag, so "iCloud" with the flag off gives
  // Local.
  const SyncCase cases[] = {
      {"icloud", false, SyncProvider::ICloud},    {"local", true, SyncProvider::Local},
      {std::nullopt, true, SyncProvider::ICloud}, {std::nullopt, false, SyncProvider::Local},
      {"", true, SyncProvider::ICloud},           {"iCloud", true, SyncProvider::ICloud},
      {"iCloud", false, SyncProvider::Local},
  };
  for (const SyncCase& c : cases) {
    AppSettings s;
    s.syncProviderRaw = c.raw;
    s.enableiCloudSync = c.legacyFlag;
    EXPECT_EQ(s.syncProvider(), c.expected) << c.raw.value_or("<absent>").toStdString();
  }
}

TEST(AppSettingsTest, WritingSyncProviderSetsBothFields) {
  AppSettings s;
  // The flag starts on to show that choosing Local clears it. Left on, it would select iCloud
  // again whenever the raw text is missing or unknown.
  s.enableiCloudSync = true;
  s.setSyncProvider(SyncProvider::Local);
  EXPECT_EQ(s.syncProviderRaw, QStringLiteral("local"));
  EXPECT_FALSE(s.enableiCloudSync);
  s.setSyncProvider(SyncProvider::ICloud);
  EXPECT_EQ(s.syncProviderRaw, QStringLiteral("icloud"));
  EXPECT_TRUE(s.enableiCloudSync);
}

TEST(AppSettingsTest, ColorModeAndMaskingFallBack) {
  AppSettings s;
  const std::pair<std::optional<QString>, QuickPasteColorMode> modes[] = {
      {"dark", QuickPasteColorMode::Dark},
      {"Dark", QuickPasteColorMode::System},
      {"", QuickPasteColorMode::System},
      {std::nullopt, QuickPasteColorMode::System}};
  for (const auto& [raw, expected] : modes) {
    s.quickPasteColorModeRaw = raw;
    EXPECT_EQ(s.quickPasteColorMode(), expected);
  }
  // The loop ends with the raw field absent, so this shows that System is written out as a text
  // and not stored as a missing value.
  s.setQuickPasteColorMode(QuickPasteColorMode::System);
  EXPECT_EQ(s.quickPasteColorModeRaw, QStringLiteral("system"));

  // An absent value means masking is on; it takes a stored false to turn it off.
  s.enableSensitiveContentMasking.reset();
  EXPECT_TRUE(s.resolvedSensitiveContentMaskingEnabled());
  s.enableSensitiveContentMasking = false;
  EXPECT_FALSE(s.resolvedSensitiveContentMaskingEnabled());
}

} // namespace
} // namespace olvu
