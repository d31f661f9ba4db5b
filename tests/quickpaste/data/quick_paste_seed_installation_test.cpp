/*
 * Checks when the seed items are installed and what the preferences record of it. The first table
 * feeds stored preferences and facts about the store to shouldInstall, then looks at its answer
 * and at the applied flag it leaves behind. The second runs install against hooks that can fail at
 * one step, and expects ids, usage order and preferences to appear together or not at all.
 */
#include "foundation/preferences.h"
#include "quickpaste/data/quick_paste_seed_installation.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace olvu {
namespace {

namespace Seed = QuickPasteSeedInstallation;

// Items in the store rule an install out, and row 0 shows the flag then set although it was
// absent. Without items but with the flag true, the id list decides: a filled one (row 2) refuses,
// an absent, empty or wrongly typed one (rows 3 to 5) installs again.
TEST(QuickPasteSeedInstallation, DecisionTable) {
  enum class List { Absent, Empty, Filled, OtherType };
  struct Case {
    bool items;
    std::optional<bool> applied;
    List list;
    bool hadStores, settingsRow;
    bool install;
    bool appliedAfter;
  } cases[] = {
      {true, std::nullopt, List::Absent, false, false, false, true},
      {true, true, List::Filled, true, true, false, true},
      {false, true, List::Filled, true, true, false, true},
      {false, true, List::Absent, true, true, true, true},
      {false, true, List::Empty, true, true, true, true},
      {false, true, List::OtherType, true, true, true, true},
      {false, false, List::Absent, true, true, false, true},
      {false, std::nullopt, List::Absent, true, false, true, false},
      {false, std::nullopt, List::Absent, false, true, true, false},
  };
  int row = 0;
  for (const Case& c : cases) {
    auto defaults = Preferences::makePrivate();
    if (c.applied) defaults->set(Seed::kAppliedKey, *c.applied);
    if (c.list == List::Filled) defaults->set(Seed::kInstalledItemIDsKey, QStringList{"A"});
    if (c.list == List::Empty) defaults->set(Seed::kInstalledItemIDsKey, QStringList{});
    if (c.list == List::OtherType) defaults->set(Seed::kInstalledItemIDsKey, QStringLiteral("A"));
    // Case lists hadStores before settingsRow, the reverse of this order; both are bools, so a
    // swap would compile unnoticed. Rows 7 and 8 each lack one of the two.
    const Seed::StoreFacts facts{c.items, c.settingsRow, c.hadStores};
    EXPECT_EQ(Seed::shouldInstall(*defaults, facts), c.install) << "row " << row;
    // Read after the call, which may write the flag: row 6 goes in with false and comes out with
    // true. An absent key counts as false.
    EXPECT_EQ(defaults->boolean(Seed::kAppliedKey).value_or(false), c.appliedAfter)
        << "row " << row;
    ++row;
  }
}

// The defaults make a run that succeeds, except that imagePath is unset until a row fills it. The
// hooks capture this, so the rig must outlive them.
struct InstallRig {
  InstallRig() {
    imageFile = dir.file(QStringLiteral("welcome.png"));
    QFile file(imageFile);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png bytes");
  }
  Seed::Hooks hooks() {
    return {.imagePath = [this] { return imagePath; },
            .makeItems =
                [this](const QByteArray&, const QDateTime&) {
                  QList<ClipboardItem> items(made);
                  return items;
                },
            .expectedItemCount = 7,
            .insertAndSave = [this](const QList<ClipboardItem>&) { return saves; },
            .setUsageOrder = [this](const QList<QUuid>& ids) { usageOrder = ids; },
            .installed = [this](const QList<ClipboardItem>& items) { installed = items.size(); }};
  }
  test::TempDir dir;
  QString imageFile;
  std::optional<QString> imagePath;
  qsizetype made = 7;
  bool saves = true;
  std::unique_ptr<Preferences> defaults = Preferences::makePrivate();
  QList<QUuid> usageOrder;
  qsizetype installed = 0;
};

TEST(QuickPasteSeedInstallation, NothingIsRecordedUnlessTheSaveSucceeded) {
  struct Case {
    const char* name;
    bool imageFound, imageReadable;
    qsizetype made;
    bool saves;
    bool recorded;
  } cases[] = {{"installs", true, true, 7, true, true},
               {"missing image", false, true, 7, true, false},
               {"unreadable image", true, false, 7, true, false},
               {"too few items", true, true, 6, true, false},
               {"failed save", true, true, 7, false, false}};
  for (const Case& c : cases) {
    InstallRig rig;
    // The unreadable case has a path, but no file was ever written there.
    if (c.imageFound)
      rig.imagePath = c.imageReadable ? rig.imageFile : rig.dir.file(QStringLiteral("none.png"));
    rig.made = c.made;
    rig.saves = c.saves;
    const QList<QUuid> ids =
        Seed::install(*rig.defaults, QDateTime::currentDateTimeUtc(), rig.hooks());
    EXPECT_EQ(ids.size(), c.recorded ? 7 : 0) << c.name;
    // After a failure both are empty, so an order set too early shows up here.
    EXPECT_EQ(rig.usageOrder, ids) << c.name;
    EXPECT_EQ(rig.defaults->boolean(Seed::kAppliedKey).value_or(false), c.recorded) << c.name;
    EXPECT_EQ(rig.defaults->stringList(Seed::kInstalledItemIDsKey).value_or(QStringList()).size(),
              c.recorded ? 7 : 0)
        << c.name;
    EXPECT_EQ(rig.installed, c.recorded ? 7 : 0) << c.name;
  }
}

} // namespace
} // namespace olvu
