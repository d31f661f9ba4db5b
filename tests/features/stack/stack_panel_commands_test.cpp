/*
 * Drives the stack panel's commands against a test store, a fake window and host callbacks that
 * record what they are asked to do. Showing the panel seeds the list from the newest items; edits,
 * keys and pastes then work on that list and its selected index. The tests read the list, the
 * panel state and the recorded calls to see what each command did. The host callbacks look at the
 * fixture's fields when called, so a test can change the lock between two commands.
 */
#include "features/stack/stack_panel_commands.h"
#include "history/clipboard_store_fixture.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::itemId;

class FakeWindow final : public StackPanelWindowPort {
public:
  bool isPanelVisible() const override { return visible; }
  void present(quint32) override {
    visible = true;
    ++presents;
  }
  void dismiss() override { visible = false; }
  bool visible = false;
  int presents = 0;
};

// The commands over a test store with `count` items (item n has text "n", newer as n grows).
struct Fixture : test::ClipboardStoreFixture {
  // With a count of 3 the timestamps are 60, 120 and 180 seconds after the base time, so a seeded
  // list reads 3, 2, 1. The expected orders in the tests start from that.
  explicit Fixture(int count) {
    for (int n = 1; n <= count; ++n) {
      ClipboardItemValues v;
      v.id = itemId(n);
      v.plainText = QString::number(n);
      v.timestamp = test::baseTime().addSecs(n * 60);
      add(v);
    }
    commands.setWindow(&window);
  }
  QList<QUuid> ids(std::initializer_list<int> ns) {
    QList<QUuid> out;
    for (int n : ns)
      out.push_back(itemId(n));
    return out;
  }

  StackList list{
      [this](const QUuid& id) { return ClipboardItemLookup::clipboardItem(*context, id); }};
  StackState state;
  bool locked = false;
  int lockNotices = 0;
  // Holds the text of each paste in order; the format is not recorded.
  QStringList pasted;
  QStringList quickPasteHides;
  FakeWindow window;
  // Works on the fixture's own list and state, so these have to be declared before it: members are
  // built in that order and destroyed in reverse.
  StackPanelCommands commands{
      list, state,
      StackPanelCommands::Host{
          [this] { return locked; },
          [this] { ++lockNotices; },
          [this](int limit) { return ClipboardItemLookup::recentClipboardItems(*context, limit); },
          [] {},
          [this](const ClipboardItem& item, PasteFormat) { pasted << item.plainText; },
          [this](const QString& reason) { quickPasteHides << reason; },
          {},
          {}}};
};

// Seeding stops at 20 rows: of 25 items, 25 down to 6 are listed. The selected index is 0 even
// when the store is empty and there is no row to select.
TEST(StackPanelCommandsTest, SeedTakesTheTwentyNewestAndShowingAgainKeepsTheList) {
  struct Case {
    int count;
    qsizetype expectedRows;
  } cases[] = {{0, 0}, {3, 3}, {25, 20}};
  for (const Case& c : cases) {
    Fixture f(c.count);
    f.commands.show();
    EXPECT_EQ(f.list.ids().size(), c.expectedRows) << c.count;
    EXPECT_EQ(f.list.selectedIndex(), 0);
    if (c.count > 0) {
      EXPECT_EQ(f.list.ids().front(), itemId(c.count));
    }
    EXPECT_TRUE(f.state.panelVisible());
  }
  Fixture f(3);
  f.commands.show();
  f.commands.move(itemId(3), 2);
  f.commands.show(); // already open: the edit stays
  EXPECT_EQ(f.list.ids(), f.ids({2, 1, 3}));
  f.commands.hide();
  f.commands.show(); // from hidden: seeded again
  EXPECT_EQ(f.list.ids(), f.ids({3, 2, 1}));
}

// A removal keeps the index and lowers it only when it falls off the end: with index 2 of three
// rows, removing the last gives 1, while removing the middle row at index 1 leaves 1, now on item
// 1. A move selects the moved item, even when it lands where it was. An id that is not in the list
// changes neither order nor selection.
TEST(StackPanelCommandsTest, EditsKeepTheSelectionInRange) {
  struct Case {
    const char* name;
    std::function<void(StackPanelCommands&)> edit;
    QList<int> expected;
    int selected;
  } cases[] = {
      {"remove the selected last",
       [](auto& c) {
         c.select(2);
         c.remove(itemId(1));
       },
       {3, 2},
       1},
      {"remove in the middle",
       [](auto& c) {
         c.select(1);
         c.remove(itemId(2));
       },
       {3, 1},
       1},
      {"remove what is not there", [](auto& c) { c.remove(itemId(9)); }, {3, 2, 1}, 0},
      {"clear",
       [](auto& c) {
         c.select(2);
         c.clear();
       },
       {},
       0},
      {"move past the end appends", [](auto& c) { c.move(itemId(3), 9); }, {2, 1, 3}, 2},
      {"move below zero puts first", [](auto& c) { c.move(itemId(1), -4); }, {1, 3, 2}, 0},
      {"move onto its own place",
       [](auto& c) {
         c.select(2);
         c.move(itemId(2), 1);
       },
       {3, 2, 1},
       1},
      {"move an id not in the list",
       [](auto& c) {
         c.select(2);
         c.move(itemId(9), 0);
       },
       {3, 2, 1},
       2},
      {"up at the top", [](auto& c) { c.moveSelection(-1); }, {3, 2, 1}, 0},
      {"down twice then past the end",
       [](auto& c) {
         for (int i = 0; i < 4; ++i)
           c.moveSelection(1);
       },
       {3, 2, 1},
       2},
  };
  for (const Case& c : cases) {
    Fixture f(3);
    f.commands.show();
    c.edit(f.commands);
    QList<QUuid> expected;
    for (int n : c.expected)
      expected.push_back(itemId(n));
    EXPECT_EQ(f.list.ids(), expected) << c.name;
    // Ids and resolved items are two lists that have to stay the same length through every edit.
    EXPECT_EQ(f.list.items().size(), static_cast<size_t>(expected.size())) << c.name;
    EXPECT_EQ(f.list.selectedIndex(), c.selected) << c.name;
  }
}

// With two rows, up from index 0 goes nowhere and leaves the token at 0; the first down reaches
// index 1 and makes it 1; the second is stopped at the end and adds nothing. On the emptied list
// neither a selection move nor focusLatest scrolls, and the index stays 0.
TEST(StackPanelCommandsTest, SelectionScrollsOnlyWhenItMovesAndFocusLatestOnEmpty) {
  Fixture f(2);
  f.commands.show();
  f.commands.moveSelection(-1);
  EXPECT_EQ(f.list.selectionAutoScrollToken(), 0);
  f.commands.moveSelection(1);
  f.commands.moveSelection(1);
  EXPECT_EQ(f.list.selectionAutoScrollToken(), 1);
  f.commands.clear();
  f.commands.moveSelection(1);
  f.list.focusLatest(true);
  EXPECT_EQ(f.list.selectedIndex(), 0);
  EXPECT_EQ(f.list.autoScrollToken(), 0);
}

// Down goes from item 3 to item 2, which Return pastes and the Control tap pastes again. Pasting
// takes no row out and does not move the selection.
TEST(StackPanelCommandsTest, KeysPasteTheSelectionAndClose) {
  Fixture f(3);
  f.commands.show();
  EXPECT_TRUE(f.commands.handleKeyEvent(StackKeyEvent::window(Qt::Key_Down)));
  EXPECT_TRUE(f.commands.handleKeyEvent(StackKeyEvent::window(Qt::Key_Return)));
  f.commands.handleKeyEvent(
      StackKeyEvent::rawPress(StackPanelControlPasteTriggerState::kLeftControl));
  f.commands.handleKeyEvent(
      StackKeyEvent::rawRelease(StackPanelControlPasteTriggerState::kLeftControl));
  EXPECT_EQ(f.pasted, (QStringList{"2", "2"}));
  EXPECT_EQ(f.list.ids().size(), 3);
  EXPECT_TRUE(f.commands.handleKeyEvent(StackKeyEvent::window(Qt::Key_Escape)));
  EXPECT_FALSE(f.state.panelVisible());
  EXPECT_FALSE(f.window.visible);
}

TEST(StackPanelCommandsTest, TheToggleAndTheLock) {
  struct Case {
    const char* name;
    bool locked, visible, hasWindow;
    void (*open)(StackPanelCommands&);
    bool visibleAfter;
    int lockNotices;
    QStringList quickPasteHides;
  };
  const auto toggle = [](StackPanelCommands& c) { c.toggle(); };
  const auto show = [](StackPanelCommands& c) { c.show(); };
  // Only a toggle that opens the panel hides quick paste; a plain show, a closing toggle and a
  // refused one do not. A locked panel stays shut and gives one notice instead. Without a window
  // nothing opens and no notice is given.
  const Case cases[] = {
      {"toggle opens", false, false, true, toggle, true, 0, {"unspecified"}},
      {"toggle closes", false, true, true, toggle, false, 0, {}},
      {"toggle while locked", true, false, true, toggle, false, 1, {}},
      {"toggle before the window exists", false, false, false, toggle, false, 0, {}},
      {"show while locked", true, false, true, show, false, 1, {}},
      {"show", false, false, true, show, true, 0, {}},
  };
  for (const Case& c : cases) {
    Fixture f(2);
    if (!c.hasWindow) f.commands.setWindow(nullptr);
    // Comes before the lock is set, because a locked show is refused.
    if (c.visible) f.commands.show();
    f.locked = c.locked;
    c.open(f.commands);
    EXPECT_EQ(f.window.visible, c.visibleAfter) << c.name;
    EXPECT_EQ(f.state.panelVisible(), c.visibleAfter) << c.name;
    EXPECT_EQ(f.lockNotices, c.lockNotices) << c.name;
    EXPECT_EQ(f.quickPasteHides, c.quickPasteHides) << c.name;
    // Hiding does not empty the list: the row that closes an open panel still has its items, so
    // the list is empty only where the panel was never open.
    EXPECT_EQ(f.list.ids().isEmpty(), !c.visibleAfter && !c.visible) << c.name;
  }
}

TEST(StackPanelCommandsTest, APasteReadsTheStoreAtThatMoment) {
  Fixture f(2);
  f.commands.show();
  {
    // The edits go through a second context on the same container, after the list was filled. The
    // new text can reach the paste only if the item is looked up again.
    auto other = f.container->makeContext().value();
    auto item = ClipboardItemLookup::clipboardItem(*other, itemId(2)).value();
    item->plainText = QStringLiteral("edited elsewhere");
    other->update(item);
    ASSERT_TRUE(other->save());
    auto gone = ClipboardItemLookup::clipboardItem(*other, itemId(1)).value();
    other->remove(gone);
    ASSERT_TRUE(other->save());
  }
  f.commands.pasteSelected(PasteFormat::PlainText);
  EXPECT_EQ(f.pasted, QStringList{"edited elsewhere"});
  // The selection moves to the row of item 1, which is no longer in the store. Pasting it adds
  // nothing to the one paste so far, and its row is dropped from the list.
  f.commands.moveSelection(1);
  f.commands.pasteSelected(PasteFormat::PlainText);
  EXPECT_EQ(f.pasted.size(), 1);
  EXPECT_EQ(f.list.ids(), QList<QUuid>{itemId(2)});
}

} // namespace
} // namespace olvu
