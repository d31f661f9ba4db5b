/*
 * Checks the schemas that describe the stored models: entity and configuration names, the order
 * and flags of the attributes, and the bindings that read and write each field. Two helpers
 * collect attribute names from a model's schema so that whole lists can be compared. The last test
 * copies a model through its bindings, one attribute after another, and compares the result with
 * the source.
 */
#include "model/app_settings.h"
#include "model/blacklist_app.h"
#include "model/clipboard_item.h"
#include "model/quick_paste_custom_category.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using persistence::AttributeType;

// Keeps the order in which the schema declares the attributes, since the tests compare positions
// as well as names.
template <class Model> QStringList attributeNames() {
  QStringList names;
  for (const auto& a : Model::schema().attributes)
    names.append(a.description.name);
  return names;
}

// Lists the attributes flagged for external storage, again in schema order.
template <class Model> QStringList externalNames() {
  QStringList names;
  for (const auto& a : Model::schema().attributes) {
    if (a.description.externalStorage) names.append(a.description.name);
  }
  return names;
}

TEST(SchemaTest, EntitiesLiveInTheirConfigurations) {
  // The names are C strings, so EXPECT_STREQ is needed to compare the text instead of the
  // pointers.
  EXPECT_STREQ(ClipboardItem::schema().name, "ClipboardItem");
  EXPECT_STREQ(ClipboardItem::schema().configuration, "clipboard");
  EXPECT_STREQ(QuickPasteCustomCategory::schema().configuration, "clipboard");
  EXPECT_STREQ(BlacklistApp::schema().configuration, "clipboard");
  EXPECT_STREQ(AppSettings::schema().name, "AppSettings");
  EXPECT_STREQ(AppSettings::schema().configuration, "settings");
}

TEST(SchemaTest, ClipboardItemHasThirtyAttributesAndThreePayloads) {
  const QStringList names = attributeNames<ClipboardItem>();
  // Stops the test on a wrong size, because the lines below index into the list. Adding a field
  // means updating the count and perhaps the positions checked here.
  ASSERT_EQ(names.size(), 30);
  EXPECT_EQ(names.first(), "id");
  EXPECT_EQ(names[2], "contentByteCount");
  EXPECT_EQ(names[13], "pinnedAt");
  EXPECT_EQ(names.last(), "syncLastSyncedAt");
  EXPECT_EQ(externalNames<ClipboardItem>(),
            QStringList({"content", "fileBookmarkData", "richTextData"}));
  const auto& attrs = ClipboardItem::schema().attributes;
  EXPECT_EQ(attrs[3].description.defaultValue, QVariant(QStringLiteral("text")));
  EXPECT_TRUE(attrs[2].description.optional);
  // The id of a clipboard item is not declared unique, unlike the id of the settings row.
  EXPECT_FALSE(attrs[0].description.unique);
  EXPECT_EQ(attrs[13].description.type, AttributeType::Date);
}

TEST(SchemaTest, SmallModelsListTheirFieldsInOrder) {
  EXPECT_EQ(attributeNames<QuickPasteCustomCategory>(),
            QStringList({"id", "name", "sortIndex", "createdAt", "updatedAt", "syncLastModifiedAt",
                         "syncLastModifiedByDeviceID", "syncDeletedAt", "syncLastSyncedAt"}));
  EXPECT_EQ(attributeNames<BlacklistApp>(), QStringList({"bundleId", "appName", "addedDate"}));
  EXPECT_TRUE(externalNames<QuickPasteCustomCategory>().isEmpty());
}

TEST(SchemaTest, SettingsRowHasUniqueIdAndNoSchemaDefaults) {
  const auto& attrs = AppSettings::schema().attributes;
  ASSERT_EQ(attrs.size(), 102u);
  EXPECT_STREQ(attrs.front().description.name, "id");
  EXPECT_TRUE(attrs.front().description.unique);
  // No settings attribute may carry a default in the schema; a default such as the pet scale of
  // 4.0 comes from a newly built AppSettings.
  for (const auto& a : attrs) {
    EXPECT_FALSE(a.description.defaultValue.isValid()) << a.description.name;
    EXPECT_FALSE(a.description.externalStorage) << a.description.name;
  }
  EXPECT_STREQ(attrs.back().description.name, "desktopPetHiddenUntil");
}

// The persistence layer moves values through the bindings only: writing what was read
// must give back an equal model, absent optionals included.
TEST(SchemaTest, BindingsRoundTripEveryField) {
  ClipboardItem source(ClipboardItemValues{.content = "abc",
                                           .filePath = QStringLiteral("/tmp/x"),
                                           .fileBookmarkData = QByteArray("bm"),
                                           .isPinned = true,
                                           .ocrSourceType = OCRSourceType::Pdf});
  ClipboardItem target;
  // Gives the target a value the source lacks, so the test fails if writing an absent optional
  // leaves the old value in place.
  target.appName = QStringLiteral("stale");
  for (const auto& a : ClipboardItem::schema().attributes)
    a.write(target, a.read(source));
  EXPECT_EQ(target.id, source.id);
  EXPECT_EQ(target.content, "abc");
  // The count is 3 because it was copied through its own binding, as was the content.
  EXPECT_EQ(target.contentByteCount, 3);
  EXPECT_EQ(target.filePath, source.filePath);
  EXPECT_EQ(target.fileBookmarkData, source.fileBookmarkData);
  EXPECT_EQ(target.appName, std::nullopt);
  EXPECT_EQ(target.pinnedAt, source.pinnedAt);
  EXPECT_EQ(target.ocrSourceTypeRaw, QStringLiteral("pdf"));

  AppSettings settings;
  settings.desktopPetHiddenUntil = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
  // Cleared on purpose, so that an absent value has to survive the copy next to fields that are
  // set.
  settings.quickPasteWindowCornerRadius.reset();
  AppSettings copy;
  for (const auto& a : AppSettings::schema().attributes)
    a.write(copy, a.read(settings));
  EXPECT_EQ(copy.desktopPetHiddenUntil, settings.desktopPetHiddenUntil);
  EXPECT_EQ(copy.quickPasteWindowCornerRadius, std::nullopt);
  EXPECT_EQ(copy.desktopPetScale, 4.0);
}

} // namespace
} // namespace olvu
