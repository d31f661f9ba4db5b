/*
 * Checks how SettingsSave merges an edit with the mirror and normalises it, how the values are
 * copied into an AppSettings row, and what run does to its host. run assigns the mirror first,
 * then asks for the row to be written, and applies the side effects once the write has succeeded;
 * a failed write puts the mirror back. RecordingHost plays the application and logs the calls, so
 * tests can compare their order as well as the values. The per-field helpers are generated from
 * the OLVU_SETTINGS_SAVE_FIELDS table, so they follow it when a field is added.
 */
#include "settings/settings_save.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

namespace olvu {
namespace {

SettingsSaveValues defaultMirror() {
  SettingsSaveValues values;
  const AppSettings row;
// std::optional(x) wraps a plain field and copies one that is already optional, so the leading *
// works for both. An optional field named in the table must therefore hold a value in a default
// row.
#define OLVU_TEST_FROM_ROW_Row(name, rowField) values.name = *std::optional(row.rowField);
// The provider is read through the row's accessor, so rowField is not used here.
#define OLVU_TEST_FROM_ROW_Computed(name, rowField) values.name = row.syncProvider();
// The table's write column is Row or Computed and is pasted onto the macro name to pick a helper.
// A new kind of write needs a helper with its suffix here and in the copy test below.
#define OLVU_TEST_FROM_ROW(name, Type, write, rowField, ...)                                       \
  OLVU_TEST_FROM_ROW_##write(name, rowField)
  OLVU_SETTINGS_SAVE_FIELDS(OLVU_TEST_FROM_ROW)
#undef OLVU_TEST_FROM_ROW
#undef OLVU_TEST_FROM_ROW_Computed
#undef OLVU_TEST_FROM_ROW_Row
  return values;
}

// The lookup depends on SettingsSaveField numbering its values from 0 in table order; otherwise
// the log would name the wrong fields.
QString fieldName(SettingsSaveField field) {
  static const QStringList names = {
#define OLVU_TEST_NAME(name, ...) QStringLiteral(#name),
      OLVU_SETTINGS_SAVE_FIELDS(OLVU_TEST_NAME)
#undef OLVU_TEST_NAME
  };
  return names.at(int(field));
}

// An edit that changes one value.
template <class Member, class Value> SettingsSaveEdit editing(Member member, Value value) {
  SettingsSaveEdit edit;
  edit.*member = value;
  return edit;
}

// Records what the save does, in order.
class RecordingHost final : public SettingsSaveHost {
public:
  // Changed by run before the write lands, whereas the row below is replaced only when a write
  // succeeds.
  SettingsSaveValues mirror = defaultMirror();
  AppSettings row;
  // Has no effect while holdWrites is set; the test then gives each held write its outcome.
  bool saveSucceeds = true;
  // Empty until run reports an outcome, so a reported success differs from no report at all.
  std::optional<bool> saveFailed;
  SyncProvider active = SyncProvider::Local;
  QStringList log;

  SettingsSaveValues settingsMirror() const override { return mirror; }
  // Takes the full set but copies one field, so the log gets one entry for each assignment.
  // Putting the mirror back after a failure comes through here too and adds entries after "save".
  void assignSettingsMirror(SettingsSaveField field, const SettingsSaveValues& values) override {
    switch (field) {
#define OLVU_TEST_ASSIGN(name, ...)                                                                \
  case SettingsSaveField::name:                                                                    \
    mirror.name = values.name;                                                                     \
    break;
      OLVU_SETTINGS_SAVE_FIELDS(OLVU_TEST_ASSIGN)
#undef OLVU_TEST_ASSIGN
    }
    log << fieldName(field);
  }
  void writeSettingsRow(std::function<void(AppSettings&)> write,
                        std::function<void(bool)> done) override {
    // Logged when the write is asked for, not when it lands.
    log << QStringLiteral("save");
    // Plays the store for one write. The row is copied when the write lands, not when it is
    // requested, so a second held write builds on what the first one left. write runs even for a
    // failure, but on a copy that is then dropped. done is called in both outcomes, after row has
    // its final value.
    auto land = [this, write = std::move(write), done = std::move(done)](bool succeeds) {
      AppSettings changed = row;
      write(changed);
      if (succeeds) row = changed;
      done(succeeds);
    };
    if (holdWrites) {
      held.push_back(std::move(land));
      return;
    }
    land(saveSucceeds);
  }
  // Writes kept in flight until the test lands them (the store's executor answering later).
  bool holdWrites = false;
  std::vector<std::function<void(bool)>> held;
  void setSettingsSaveFailed(bool failed) override {
    saveFailed = failed;
  }
  SyncProvider activeSyncProvider() const override {
    return active;
  }
  void setDesiredSyncProvider(SyncProvider p) override {
    log << "desired:" + toRaw(p);
  }
  void setSyncRequiresRelaunch(bool r) override {
    log << QStringLiteral("relaunch:%1").arg(r);
  }
  void refreshICloudAccountStatus() override {
    log << "accountStatus";
  }
  void refreshSyncPresentation() override {
    log << "syncPresentation";
  }
  void setCaptureFlags(bool compression, bool remote) override {
    log << QStringLiteral("flags:%1,%2").arg(compression).arg(remote);
  }
  void applyHotKeyRegistration() override {
    log << "hotKeys";
  }
  void runAutoCleanupIfNeeded(bool force) override {
    log << QStringLiteral("cleanup:%1").arg(force);
  }
  void enforceStorageLimit() override {
    log << "storageLimit";
  }
  void reindexEligibleFileItems() override {
    log << "reindex";
  }

  // The log from the first "save" on, with "save" itself as entry 0. Without a save in the log the
  // list is empty.
  QStringList sideEffects() const {
    QStringList effects = log;
    effects.erase(effects.begin(), std::find(effects.begin(), effects.end(), "save"));
    return effects;
  }
};

// Both shortcuts go into one edit because the stack shortcut is judged against the new paste
// shortcut. With ⌥D for paste, ⇧⌘V is free for the stack and is only reordered to ⌘⇧V; with ⌘⇧V
// for both, the stack falls back to ⌃⌥D. An empty text becomes the default of its own field.
TEST(SettingsSaveTest, ShortcutNormalisation) {
  struct Case {
    QString paste, stack, wantPaste, wantStack;
  };
  const Case cases[] = {
      {"⇧⌘v", "⌥⌃d", "⌘⇧V", "⌃⌥D"},
      {"V", "⌃⌥D", "⌘⇧V", "⌃⌥D"}, // a letter without a modifier
      {"", "", "⌘⇧V", "⌃⌥D"},
      {"⌘⇧V", "⌘⇧V", "⌘⇧V", "⌃⌥D"}, // the stack shortcut may not equal the paste shortcut
      {"⌥D", "⇧⌘V", "⌥D", "⌘⇧V"},
      {"⌃Space", "⌥⌘K", "⌃Space", "⌘⌥K"},
  };
  for (const Case& c : cases) {
    SettingsSaveEdit edit;
    edit.pasteShortcut = c.paste;
    edit.stackShortcut = c.stack;
    const auto v = SettingsSave::normalized(defaultMirror(), edit);
    EXPECT_EQ(v.pasteShortcut, c.wantPaste) << c.paste.toStdString();
    EXPECT_EQ(v.stackShortcut, c.wantStack) << c.stack.toStdString();
  }
}

// The limits differ by field: card text size is held between 10 and 20 and corner radius between 0
// and 40, while the file, image and page limits are raised to at least 1. Loading treats the last
// group differently: a stored maxIndexedFileSizeMB of 0 is shown as 20, not 1. Negative cleanup
// days and storage sizes pass through as given.
TEST(SettingsSaveTest, NumberNormalisation) {
  struct Case {
    SettingsSaveEdit edit;
    qint64 SettingsSaveValues::*field;
    qint64 want;
  };
  const Case cases[] = {
      {editing(&SettingsSaveEdit::quickPasteCardTextSize, 21),
       &SettingsSaveValues::quickPasteCardTextSize, 20},
      {editing(&SettingsSaveEdit::quickPasteCardTextSize, 9),
       &SettingsSaveValues::quickPasteCardTextSize, 10},
      {editing(&SettingsSaveEdit::quickPasteWindowCornerRadius, -5),
       &SettingsSaveValues::quickPasteWindowCornerRadius, 0},
      {editing(&SettingsSaveEdit::quickPasteWindowCornerRadius, 55),
       &SettingsSaveValues::quickPasteWindowCornerRadius, 40},
      {editing(&SettingsSaveEdit::quickPastePanelTintOpacity, 12),
       &SettingsSaveValues::quickPastePanelTintOpacity, 10},
      {editing(&SettingsSaveEdit::quickPasteDarkPanelTintOpacity, -1),
       &SettingsSaveValues::quickPasteDarkPanelTintOpacity, 0},
      {editing(&SettingsSaveEdit::quickPasteDarkPanelOpacity, 150),
       &SettingsSaveValues::quickPasteDarkPanelOpacity, 100},
      {editing(&SettingsSaveEdit::panelOpacity, 101), &SettingsSaveValues::panelOpacity, 100},
      {editing(&SettingsSaveEdit::stackPanelOpacity, -3), &SettingsSaveValues::stackPanelOpacity,
       0},
      {editing(&SettingsSaveEdit::maxIndexedFileSizeMB, 0),
       &SettingsSaveValues::maxIndexedFileSizeMB, 1},
      {editing(&SettingsSaveEdit::maxOCRImageSizeMB, -7), &SettingsSaveValues::maxOCRImageSizeMB,
       1},
      {editing(&SettingsSaveEdit::maxOCRPDFPageCount, 5000),
       &SettingsSaveValues::maxOCRPDFPageCount, 5000},
      {editing(&SettingsSaveEdit::autoCleanupDays, -4), &SettingsSaveValues::autoCleanupDays, -4},
      {editing(&SettingsSaveEdit::maxStorageMB, -1), &SettingsSaveValues::maxStorageMB, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SettingsSave::normalized(defaultMirror(), c.edit).*c.field, c.want);

  // Values that are assigned only when passed stay as the mirror holds them otherwise.
  SettingsSaveValues mirror = defaultMirror();
  // Both start out of range: passed in an edit, 55 would become 40 and 150 would become 100.
  mirror.quickPasteWindowCornerRadius = 55;
  mirror.quickPasteDarkPanelOpacity = 150;
  const auto v = SettingsSave::normalized(mirror, {});
  EXPECT_EQ(v.quickPasteWindowCornerRadius, 55);
  EXPECT_EQ(v.quickPasteDarkPanelOpacity, 150);
}

TEST(SettingsSaveTest, CopiesEveryFieldOfTheTableAndNothingElse) {
  // A distinct value per field, generated from the table.
  SettingsSaveValues values;
  int next = 1;
  // next advances for each type, so the number in a value also marks the field's place in the
  // table.
  const auto distinct = [&next](auto& member) {
    using T = std::decay_t<decltype(member)>;
    if constexpr (std::is_same_v<T, QString>)
      member = QStringLiteral("V%1").arg(next);
    else if constexpr (std::is_same_v<T, bool>)
      member = (next % 2 == 0);
    else if constexpr (std::is_same_v<T, SyncProvider>)
      member = SyncProvider::ICloud;
    else
      member = 1000 + next;
    ++next;
  };
#define OLVU_TEST_DISTINCT(name, ...) distinct(values.name);
  OLVU_SETTINGS_SAVE_FIELDS(OLVU_TEST_DISTINCT)
#undef OLVU_TEST_DISTINCT
  // Booleans that equal the defaults would hide a missing copy; flip them against the row.
  const AppSettings original;
  values.enableImageCompression = !original.enableImageCompression;
  values.enableFileContentSearch = !original.enableFileContentSearch;
  values.enableOCRSearch = !original.enableOCRSearch;
  // recordOtherDeviceCopies is kept in the row under another name, as an optional that has a value
  // in a default row.
  values.recordOtherDeviceCopies = !*original.storeIOSClipboardContent;

  AppSettings row;
  SettingsSave::copyInto(values, row);
  // Starts with the two row fields that the computed provider sets, since the Row entries do not
  // add them. The names added below must match the schema's, or the last loop would not skip them.
  QSet<QString> written{QStringLiteral("syncProviderRaw"), QStringLiteral("enableiCloudSync")};
#define OLVU_TEST_CHECK_Row(name, rowField)                                                        \
  EXPECT_EQ(*std::optional(row.rowField), values.name) << #name;                                   \
  written.insert(QStringLiteral(#rowField));
#define OLVU_TEST_CHECK_Computed(name, rowField) EXPECT_EQ(row.syncProvider(), values.name);
#define OLVU_TEST_CHECK(name, Type, write, rowField, ...) OLVU_TEST_CHECK_##write(name, rowField)
  OLVU_SETTINGS_SAVE_FIELDS(OLVU_TEST_CHECK)
#undef OLVU_TEST_CHECK
#undef OLVU_TEST_CHECK_Computed
#undef OLVU_TEST_CHECK_Row
  EXPECT_EQ(written.size(), 39 + 2);
  EXPECT_EQ(row.syncProviderRaw, "icloud");
  EXPECT_TRUE(row.enableiCloudSync);
  // Fields outside the table must keep the values of a default row, or a save would overwrite
  // settings it does not handle.
  for (const auto& attribute : AppSettings::schema().attributes) {
    if (written.contains(QLatin1StringView(attribute.description.name))) continue;
    EXPECT_EQ(attribute.read(row), attribute.read(original)) << attribute.description.name;
  }
}

// What counts is whether a value changes, not whether the edit passes it: a file size of 20 equals
// the default and causes nothing, while 50 causes one reindex.
TEST(SettingsSaveTest, ReindexOnlyWhenASearchValueChanges) {
  struct Case {
    const char* name;
    SettingsSaveEdit edit;
    bool reindex;
  };
  const Case cases[] = {
      {"panel opacity", editing(&SettingsSaveEdit::panelOpacity, qint64(50)), false},
      {"cleanup days", editing(&SettingsSaveEdit::autoCleanupDays, qint64(7)), false},
      {"same file size", editing(&SettingsSaveEdit::maxIndexedFileSizeMB, qint64(20)), false},
      {"file size", editing(&SettingsSaveEdit::maxIndexedFileSizeMB, qint64(50)), true},
      {"file search off", editing(&SettingsSaveEdit::enableFileContentSearch, false), true},
      {"OCR off", editing(&SettingsSaveEdit::enableOCRSearch, false), true},
      {"OCR image size", editing(&SettingsSaveEdit::maxOCRImageSizeMB, qint64(1)), true},
      {"PDF pages", editing(&SettingsSaveEdit::maxOCRPDFPageCount, qint64(30)), true},
  };
  for (const Case& c : cases) {
    // A new host for each case, because run changes the mirror that the next comparison would
    // start from.
    RecordingHost host;
    SettingsSave::run(host, c.edit);
    EXPECT_EQ(host.log.count("reindex"), c.reindex ? 1 : 0) << c.name;
  }
  // A mirror value below 1 that the save raises counts as a change.
  RecordingHost host;
  // Even an empty edit raises this 0 to 1, unlike the corner radius, which is left alone unless
  // passed.
  host.mirror.maxOCRPDFPageCount = 0;
  SettingsSave::run(host, {});
  EXPECT_EQ(host.log.count("reindex"), 1);
}

// The mirror is complete before the write is requested, and the effects come after it. Neither the
// provider nor a search value changes here, so the provider effects and the reindex are absent
// from the list.
TEST(SettingsSaveTest, AssignsInOrderThenSavesThenAppliesSideEffects) {
  RecordingHost host;
  SettingsSaveEdit edit;
  // Set in the opposite order to the expected log: the save decides the order, not the edit.
  // Values assigned only when passed, such as the panel tint opacity, do not appear because this
  // edit leaves them out.
  edit.quickPasteDarkPanelOpacity = 150;
  edit.quickPasteWindowCornerRadius = 12;
  bool saved = false;
  SettingsSave::run(host, edit, [&saved](bool s) { saved = s; });
  ASSERT_TRUE(saved);
  const QStringList expected = {"pasteShortcut",
                                "stackShortcut",
                                "autoCleanupDays",
                                "syncProvider",
                                "recordOtherDeviceCopies",
                                "enableImageCompression",
                                "maxStorageMB",
                                "enableFileContentSearch",
                                "maxIndexedFileSizeMB",
                                "enableOCRSearch",
                                "maxOCRImageSizeMB",
                                "maxOCRPDFPageCount",
                                "panelOpacity",
                                "quickPasteWindowCornerRadius",
                                "quickPasteCardTextSize",
                                "quickPasteDarkPanelOpacity",
                                "stackPanelOpacity",
                                "save",
                                "syncPresentation",
                                "flags:1,1",
                                "hotKeys",
                                "cleanup:1",
                                "storageLimit"};
  EXPECT_EQ(host.log, expected);
  EXPECT_EQ(host.row.quickPasteDarkPanelOpacity, 100);
  EXPECT_EQ(host.row.quickPasteWindowCornerRadius, 12);
  EXPECT_EQ(host.saveFailed, false);
}

// A change is measured against the mirror, the need to relaunch against the active provider: Local
// is active and iCloud is wanted, so relaunch is 1.
TEST(SettingsSaveTest, ChangedSyncProviderIsRecordedAsTheDesiredOne) {
  RecordingHost host;
  SettingsSaveEdit edit;
  edit.syncProvider = SyncProvider::ICloud;
  SettingsSave::run(host, edit);
  // Entry 0 is "save", so the provider effects start at 1.
  EXPECT_EQ(host.sideEffects().mid(1, 3),
            (QStringList{"desired:icloud", "relaunch:1", "accountStatus"}));
  EXPECT_EQ(host.row.syncProviderRaw, "icloud");

  host.active = SyncProvider::ICloud;
  // The first run left the mirror on iCloud, so it is set back to make the same edit a change
  // again. Wanted and active now agree, which gives relaunch 0.
  host.mirror.syncProvider = SyncProvider::Local;
  edit.syncProvider = SyncProvider::ICloud;
  host.log.clear();
  SettingsSave::run(host, edit);
  EXPECT_TRUE(host.log.contains("relaunch:0"));
}

TEST(SettingsSaveTest, FailedSaveRevertsTheMirrorAndAppliesNothing) {
  RecordingHost host;
  // Differs from the edit's 7, so a row altered by the failed write would be noticed.
  host.row.autoCleanupDays = 90;
  host.saveSucceeds = false;
  // Taken before run, which alters the mirror ahead of the write. The whole set is compared later,
  // not just the edited fields.
  const SettingsSaveValues before = host.mirror;
  SettingsSaveEdit edit;
  edit.autoCleanupDays = 7;
  edit.maxIndexedFileSizeMB = 50;
  edit.syncProvider = SyncProvider::ICloud;
  std::optional<bool> saved;
  SettingsSave::run(host, edit, [&saved](bool s) { saved = s; });
  EXPECT_EQ(saved, false);
  EXPECT_EQ(host.mirror, before);
  EXPECT_EQ(host.row.autoCleanupDays, 90);
  EXPECT_EQ(host.saveFailed, true);
  const QStringList afterSave = host.sideEffects();
  for (const char* effect :
       {"desired:icloud", "syncPresentation", "hotKeys", "cleanup:1", "storageLimit", "reindex"})
    EXPECT_FALSE(afterSave.contains(effect)) << effect;

  // The next successful save clears the reported failure.
  host.saveSucceeds = true;
  SettingsSave::run(host, edit);
  EXPECT_EQ(host.saveFailed, false);
  EXPECT_EQ(host.row.autoCleanupDays, 7);
}

// Saves answered later, as the store's executor does: the mirror shows each value at once, and
// a failed earlier save restores only the values no later change has set since.
TEST(SettingsSaveTest, AFailedEarlierSaveLeavesTheValuesOfALaterOne) {
  RecordingHost host;
  host.holdWrites = true;
  const SettingsSaveValues before = host.mirror;
  std::vector<bool> answers;
  const auto record = [&answers](bool saved) { answers.push_back(saved); };
  // The mirror shows radius 5 after this save and 6 after the second. When this one fails, the
  // radius is not put back to its old value, because the second save has set it since.
  SettingsSave::run(host, editing(&SettingsSaveEdit::quickPasteWindowCornerRadius, qint64(5)),
                    record);
  SettingsSaveEdit second;
  second.quickPasteWindowCornerRadius = 6;
  second.autoCleanupDays = 7;
  SettingsSave::run(host, second, record);
  EXPECT_EQ(host.mirror.quickPasteWindowCornerRadius, 6);
  EXPECT_TRUE(answers.empty()) << "nothing is answered before the row is written";

  // Both writes have to be waiting together, and held is indexed next.
  ASSERT_EQ(host.held.size(), 2u);
  host.held[0](false);
  EXPECT_EQ(host.mirror.quickPasteWindowCornerRadius, 6);
  EXPECT_EQ(host.mirror.autoCleanupDays, 7);
  // The failure is reported while the second save is still pending; the success of that save
  // clears it.
  EXPECT_EQ(host.saveFailed, true);
  EXPECT_FALSE(host.log.contains("hotKeys"));

  host.held[1](true);
  EXPECT_EQ(host.row.quickPasteWindowCornerRadius, 6);
  EXPECT_EQ(host.row.autoCleanupDays, 7);
  EXPECT_EQ(host.saveFailed, false);
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_NE(host.mirror, before);
}

} // namespace
} // namespace olvu
