/*
 * Tests reading, creating, changing and copying the settings row against real store files in a
 * temporary folder. The fixture can close and reopen the stores between steps, which separates
 * what was saved from what merely sat in the context. A failed save is forced through a database
 * limit and followed through the log, the returned row and the rollback. The copy tests walk the
 * schema, so they cover fields without naming them one by one.
 */
#include "settings/settings_access.h"

#include "platform/system_log.h"
#include "store/settings_copy.h"
#include "store/store_fixture.h"
#include "store/store_schema.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {
using persistence::FetchDescriptor;

// Global because the log sink is given as a plain function, which cannot carry state of its own.
QStringList g_lines;
void capture(SystemLog::Level, const QString&, const QString& message) {
  g_lines << message;
}

class SettingsAccessTest : public ::testing::Test {
protected:
  void SetUp() override { reopen(); }
  // Takes the capture out again, also after a failed assertion, so later tests do not log into it.
  void TearDown() override { SystemLog::setSinkForTesting(nullptr); }
  // Drops the context before its container, then opens the same files anew. Changes that were not
  // saved are lost on the way.
  void reopen() {
    context.reset();
    container.reset();
    container = StoreSchema::makeSplitContainer(dir.file("settings.store"), dir.file("local.store"))
                    .value();
    context = container->makeContext().value();
  }
  qint64 rows() { return context->fetchCount(FetchDescriptor<AppSettings>()).value(); }

  // Declared first and so destroyed last, after the context and container that use files in it.
  TempDir dir;
  std::shared_ptr<persistence::ModelContainer> container;
  std::unique_ptr<persistence::ModelContext> context;
};

TEST_F(SettingsAccessTest, EnsureDefaultSettingsCreatesOneRowOnce) {
  SettingsAccess::ensureDefaultSettings(*context);
  SettingsAccess::ensureDefaultSettings(*context);
  reopen();
  EXPECT_EQ(rows(), 1);
}

TEST_F(SettingsAccessTest, FetchedDefaultRowIsKeptOnlyByASave) {
  auto row = SettingsAccess::fetchSettings(*context);
  EXPECT_EQ(row->pasteShortcut, AppSettings().pasteShortcut);
  // The unsaved default row is found again in the same context. A second row would have another
  // objectID.
  EXPECT_EQ(SettingsAccess::fetchSettings(*context).objectID, row.objectID); // no second row
  reopen();
  EXPECT_EQ(rows(), 0);
}

TEST_F(SettingsAccessTest, FailedSaveLogsRollsBackAndReturnsTheStoredRow) {
  SettingsAccess::ensureDefaultSettings(*context);
  // An unsaved item from elsewhere shares the context, to show that the rollback covers all
  // pending changes and not just the settings.
  context->insert(item(1, "pending from another feature", 0));
  // SQLite does not shrink a database below its present size, so a limit of 1 means it cannot
  // grow. The 20000 characters below need new pages and the save fails with code 13, database
  // full.
  ASSERT_TRUE(context->databaseForTesting().exec("PRAGMA main.max_page_count = 1"));
  // The settings store is full: growing the row fails the whole save.
  g_lines.clear();
  SystemLog::setSinkForTesting(&capture);
  auto outcome = SettingsAccess::changeSettings(
      *context, [](AppSettings& s) { s.pasteShortcut = QString(20000, QLatin1Char('x')); });
  EXPECT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.row.pasteShortcut, AppSettings().pasteShortcut);
  EXPECT_EQ(g_lines, QStringList({"Failed to save context domain=SQLite code=13 "
                                  "description=database or disk is full"}));
  EXPECT_EQ(context->fetchCount(FetchDescriptor<ClipboardItem>()).value(), 0);
  EXPECT_FALSE(context->hasChanges());
}

TEST_F(SettingsAccessTest, CopyKeepsTheMachineFieldsOfTheTarget) {
  AppSettings source;
  for (const auto& attribute : AppSettings::schema().attributes) {
    // Give every field a value that differs from its default.
    QVariant value;
    switch (attribute.description.type) {
    case persistence::AttributeType::String:
      value = QStringLiteral("S");
      break;
    case persistence::AttributeType::Boolean:
      value = !attribute.read(source).toBool();
      break;
    case persistence::AttributeType::Date:
      value = at(7);
      break;
    case persistence::AttributeType::Binary:
      value = QByteArray("B");
      break;
    default:
      // Remaining types are treated as numbers and moved 3 away from their default. Booleans are
      // flipped above for the same reason: a field equal to its default would pass even if it were
      // not copied.
      value = attribute.read(source).toDouble() + 3;
      break;
    }
    attribute.write(source, value);
  }
  AppSettings target;
  SettingsCopy::applySettings(source, target);
  const QStringList kept{"id",
                         "recentApplicationsShortcut",
                         "quickPastePreviewTextSize",
                         "quickPasteLockArmed",
                         "quickPastePasswordUnlockEnabled",
                         "quickPasteTouchIDUnlockEnabled",
                         "fileSearchScopeModeRaw"};
  int copied = 0;
  for (const auto& attribute : AppSettings::schema().attributes) {
    const QString name = QLatin1String(attribute.description.name);
    // The target began as a fresh AppSettings, so a kept field must still hold its default, and
    // any other field the source's value.
    const QVariant expected =
        kept.contains(name) ? attribute.read(AppSettings()) : attribute.read(source);
    EXPECT_EQ(attribute.read(target), expected) << name.toStdString();
    copied += kept.contains(name) ? 0 : 1;
  }
  // Pins how many fields are copied. A field added to the schema changes the sum, which makes its
  // author decide whether it is copied or belongs in the kept list.
  EXPECT_EQ(copied, 95);
}

TEST_F(SettingsAccessTest, CopyFromAStoreWithoutARowChangesNothing) {
  auto other = StoreSchema::makeSplitContainer(dir.file("s2.store"), dir.file("l2.store")).value();
  auto source = other->makeContext().value();
  // A source without a row counts as success, and no default row may appear in the target.
  ASSERT_TRUE(SettingsCopy::copySettings(*source, *context));
  EXPECT_EQ(rows(), 0);
  // The row is inserted but not saved, and the copy must find it all the same.
  source->insert(AppSettings());
  ASSERT_TRUE(SettingsCopy::copySettings(*source, *context));
  EXPECT_EQ(rows(), 1);
}

} // namespace
} // namespace olvu::test
