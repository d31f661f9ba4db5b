/*
 * Tests the gigabyte arithmetic of a custom storage limit, the state object behind the picker and
 * the field, and the widget that joins them. Limits travel as megabytes in qint64 while the user
 * types whole gigabytes, so draftText turns a limit into field text and limitMB turns the text
 * back. The state tests call appear first, then edit, choose or limitChanged, and take the value
 * to store from what choose or commit returns. The widget test follows the same path with key
 * presses and a writer callback.
 */
#include "settings/shell/storage_limit_control.h"
#include "settings/shell/storage_limit_control_state.h"
#include "settings/shell/storage_limit_custom_unit.h"

#include "foundation/app_localization.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace StorageLimitCustomUnit;
constexpr qint64 kMax = kMaximumLimitMB;

// A partly used gigabyte counts as a whole one, so 1025 gives "2". The text never goes below "1",
// which is also what -1 and 0 give.
TEST(StorageLimitCustomUnit, DraftTextRoundsUpToWholeGigabytes) {
  const std::pair<qint64, const char*> cases[] = {{-1, "1"},   {0, "1"},      {1, "1"},
                                                  {1024, "1"}, {1025, "2"},   {2048, "2"},
                                                  {1500, "2"}, {10240, "10"}, {kMax, "1048576"}};
  for (const auto& [limit, text] : cases)
    EXPECT_EQ(draftText(limit), text) << limit;
}

TEST(StorageLimitCustomUnit, DraftsGiveWholeGigabytesOrNothing) {
  // Only ASCII digits make a size, with white space around them and leading zeros allowed. A size
  // above the maximum is lowered to it, as 2000000 is, but the twenty-digit number exceeds the
  // range of qint64 and gives nothing.
  const std::pair<QString, std::optional<qint64>> cases[] = {
      {QStringLiteral("5"), 5120},
      {QStringLiteral("  12 \n"), 12288},
      {QStringLiteral("007"), 7168},
      {QStringLiteral("1048576"), kMax},
      {QStringLiteral("2000000"), kMax},
      {QStringLiteral("2"), 2048},
      {QString(), std::nullopt},
      {QStringLiteral("   "), std::nullopt},
      {QStringLiteral("0"), std::nullopt},
      {QStringLiteral("000"), std::nullopt},
      {QStringLiteral("1.5"), std::nullopt},
      {QStringLiteral("1 5"), std::nullopt},
      {QStringLiteral("-3"), std::nullopt},
      {QStringLiteral("+3"), std::nullopt},
      {QStringLiteral("5GB"), std::nullopt},
      {QStringLiteral("\uFF15"), std::nullopt},
      {QStringLiteral("\u0663"), std::nullopt},
      {QStringLiteral("\u00BD"), std::nullopt},
      {QStringLiteral("99999999999999999999"), std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(limitMB(text, kMax), expected) << text.toStdString();
  // Every limit comes back from its own draft raised to the next whole gigabyte.
  for (qint64 limit : {qint64(1), qint64(1023), qint64(1024), qint64(1500), kMax - 1, kMax})
    EXPECT_EQ(limitMB(draftText(limit), kMax), (limit + 1023) / 1024 * 1024) << limit;
}

// No whole gigabyte fits into 1023 MB, so even "1" has no valid limit there. With 1024 MB exactly
// one fits, and "3" is lowered to it.
TEST(StorageLimitCustomUnit, AMaximumBelowOneGigabyteGivesNoLimit) {
  EXPECT_EQ(limitMB(QStringLiteral("1"), 1023), std::nullopt);
  EXPECT_EQ(limitMB(QStringLiteral("3"), 0), std::nullopt);
  EXPECT_EQ(limitMB(QStringLiteral("3"), 1024), 1024);
}

// The filter is wider than limitMB: the full-width five and the half sign stay in the text,
// although the parser refuses both as a size.
TEST(StorageLimitCustomUnit, NumericCharactersKeepEveryScript) {
  EXPECT_EQ(numericCharacters(QStringLiteral("1a2 b\uFF15\u00BD!")),
            QStringLiteral("12\uFF15\u00BD"));
  EXPECT_EQ(numericCharacters(QStringLiteral("GB")), QString());
}

// Sizes are in megabytes and -1 means unlimited. No preset may use 0, because the picker takes
// that value for the custom entry.
const QList<StorageLimitPreset> kPresets{{512, QStringLiteral("512 MB")},
                                         {1024, QStringLiteral("1 GB")},
                                         {5120 * 2, QStringLiteral("10 GB")},
                                         {-1, QStringLiteral("无限制")}};

TEST(StorageLimitControlState, ShowingAndChoosingCustomWriteNothing) {
  StorageLimitControlState state(kPresets);
  // 1500 matches no preset, so the state goes into custom mode and shows the size rounded up to 2
  // GB.
  state.appear(1500);
  EXPECT_TRUE(state.usesCustomLimit());
  EXPECT_EQ(state.draft(), "2");
  EXPECT_EQ(state.pickerSelection(1500), 0);
  EXPECT_EQ(state.dropdownOptions(1500).last().title,
            AppLocalization::currentString(QStringLiteral("自定义")) + " 2 GB");

  StorageLimitControlState unlimited(kPresets);
  unlimited.appear(-1);
  EXPECT_FALSE(unlimited.usesCustomLimit());
  EXPECT_EQ(unlimited.pickerSelection(-1), -1);
  // Choosing 0 only opens the field. An unlimited store has no size to show, so the draft starts
  // at "2", and nothing is stored before the commit.
  EXPECT_EQ(unlimited.choose(0, -1), std::nullopt);
  EXPECT_TRUE(unlimited.usesCustomLimit());
  EXPECT_TRUE(unlimited.wantsFieldFocus());
  EXPECT_EQ(unlimited.draft(), "2");
  // The commit is the write.
  EXPECT_EQ(unlimited.commit(-1).write, 2048);
  // A preset leaves custom mode and is stored.
  EXPECT_EQ(unlimited.choose(1024, 2048), 1024);
  EXPECT_FALSE(unlimited.usesCustomLimit());
  // Outside custom mode a commit has nothing to write, so a late one cannot replace the preset
  // just chosen.
  EXPECT_EQ(unlimited.commit(1024).write, std::nullopt);
}

TEST(StorageLimitControlState, CommitsTable) {
  struct Case {
    const char* typed;
    qint64 limit;
    // Empty when the commit must leave the stored limit as it is.
    std::optional<qint64> write;
    // A refused draft goes back to the size of the current limit: 5120 gives "5", while 0 has no
    // size and gives "2".
    const char* draftAfter;
    bool error;
    // A message is not always an error: 2000000 is lowered to the maximum and stored, and the user
    // is told so.
    bool said;
  };
  const Case cases[] = {
      {"007", 5120, 7168, "007", false, false},
      {"5", 5120, 5120, "5", false, false},
      {"2000000", 5120, kMax, "1048576", false, true},
      {"0", 5120, std::nullopt, "5", true, true},
      {"abc", 5120, std::nullopt, "5", true, true},
      {"\uFF15", 5120, std::nullopt, "5", true, true},
      {"", 0, std::nullopt, "2", true, true},
      // No whole number: its digits alone would read as another number (5, 19).
      {"0.5", 5120, std::nullopt, "5", true, true},
      {"1e9", 5120, std::nullopt, "5", true, true},
      {"-3", 5120, std::nullopt, "5", true, true},
      {" 12 ", 5120, 12288, "12", false, false},
  };
  for (const Case& c : cases) {
    StorageLimitControlState state(kPresets);
    // 5120 is no preset, so each case starts in custom mode with the draft "5".
    state.appear(5120);
    ASSERT_TRUE(state.usesCustomLimit());
    state.edit(QString::fromUtf8(c.typed));
    const auto result = state.commit(c.limit);
    EXPECT_EQ(result.write, c.write) << c.typed;
    EXPECT_EQ(state.draft(), QString::fromUtf8(c.draftAfter)) << c.typed;
    EXPECT_EQ(result.isError, c.error) << c.typed;
    EXPECT_EQ(!result.message.isEmpty(), c.said) << c.typed;
    if (c.error) {
      EXPECT_EQ(result.message, "请输入 1 到 1048576 之间的整数");
    }
  }
}

TEST(StorageLimitControlState, AChangeElsewhereLeavesATypedDraftAlone) {
  StorageLimitControlState state(kPresets);
  state.appear(5120);
  state.edit(QStringLiteral("9"));
  // Focus decides here: the new limit would match the 1 GB preset, yet the typed "9" stays.
  // Without focus, 1500 replaces it with "2".
  state.limitChanged(1024, /*fieldFocused=*/true);
  EXPECT_EQ(state.draft(), "9");
  state.limitChanged(1500, false);
  EXPECT_EQ(state.draft(), "2");
  EXPECT_TRUE(state.usesCustomLimit());
  // A limit of 0 picks the custom entry with no size and no field.
  StorageLimitControlState zero(kPresets);
  zero.appear(0);
  EXPECT_EQ(zero.pickerSelection(0), 0);
  EXPECT_EQ(zero.dropdownOptions(0).last().title, "自定义");
  EXPECT_FALSE(zero.showsCustomField(0));
}

// The control writes the custom limit only on commit, and shows the message in the row.
TEST(StorageLimitControl, WritesOnlyOnCommit) {
  QList<qint64> writes; // outlives the window, whose closing commits once more
  QWidget window;
  auto* control = new StorageLimitControl(kPresets, 150, &window);
  control->setWriter([&writes](qint64 v) { writes << v; });
  control->setLimit(1500);
  // isVisible is true only when the parents are shown as well, so the checks below need the window
  // on screen.
  window.show();
  EXPECT_TRUE(writes.isEmpty());
  EXPECT_TRUE(control->field()->isVisible());
  EXPECT_EQ(control->field()->text(), "2");
  QTest::keyClicks(control->field(), QStringLiteral("x"));
  EXPECT_EQ(control->field()->text(), "2");
  control->field()->clear();
  // The digit can be typed but is no valid size, so the commit writes nothing and puts back "2",
  // the rounded form of 1500.
  QTest::keyClicks(control->field(), QStringLiteral("0"));
  control->commit();
  EXPECT_TRUE(writes.isEmpty());
  EXPECT_EQ(control->field()->text(), "2");
  EXPECT_TRUE(control->messageLabel()->isVisible());
  control->field()->clear();
  QTest::keyClicks(control->field(), QStringLiteral("3"));
  // A valid draft is not written while it is being typed; the commit then stores 3 * 1024 = 3072.
  EXPECT_TRUE(writes.isEmpty());
  control->commit();
  EXPECT_EQ(writes, QList<qint64>{3072});
  EXPECT_EQ(control->limit(), 3072);
}

} // namespace
} // namespace olvu
