#include "features/pinned/pinned_quick_paste_item_view.h"
#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_screens.h"
#include "support/wait_until.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Every text an accessibility client can ask of `widget` and what lies under it: names,
// descriptions, values and the whole text of each text element.
QStringList accessibleTexts(QWidget& widget) {
  QStringList texts;
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* element) {
    if (!element) return;
    for (QAccessible::Text kind :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help})
      texts << element->text(kind);
    if (QAccessibleTextInterface* text = element->textInterface())
      texts << text->text(0, text->characterCount());
    for (int i = 0; i < element->childCount(); ++i)
      walk(element->child(i));
  };
  walk(QAccessible::queryAccessibleInterface(&widget));
  return texts;
}

bool anyContains(const QStringList& texts, const QString& part) {
  return std::ranges::any_of(texts, [&](const QString& text) { return text.contains(part); });
}

// A pinned text item over fakes; it records what its edits stored.
struct PinnedItemFixture : ::testing::Test {
  PinnedItemFixture() {
    DisplayInfo display;
    display.frame = display.visibleFrame = QRectF(0, 0, 1440, 900);
    display.isPrimary = true;
    screens.setDisplays({display});
    item.setContentType(ClipboardContentType::Text);
    item.plainText = QStringLiteral("the pinned secret");
  }
  std::unique_ptr<PinnedQuickPasteItemView> makeView() {
    QuickPastePreviewServices services{clock, workerPool()};
    services.pasteboard = &pasteboard;
    services.textSize = [] { return 14.0; };
    QuickPastePreviewActions actions;
    actions.onSave = [this](const ClipboardItem&, const QString& text, bool) {
      saved.append(text);
      return true;
    };
    actions.onClose = [] {};
    auto view = std::make_unique<PinnedQuickPasteItemView>(
        item, services, actions, QuickPastePreviewInputs{}, PinnedImageLayout{}, screens,
        [](const QString& key) { return key; });
    view->resize(480, 520);
    view->show();
    return view;
  }

  ManualClock clock;
  FakeScreens screens;
  FakePasteboard pasteboard;
  ClipboardItem item;
  QStringList saved;
};

// Under the lock a pinned text is out of every accessibility client's reach, not merely
// covered; an edit typed just before the lock is stored, and the unlock shows the text as
// stored.
TEST_F(PinnedItemFixture, ALockedTextIsOutOfReachAndComesBackWhole) {
  const auto view = makeView();
  ASSERT_TRUE(view->preview());
  ASSERT_TRUE(test::waitUntil([&] { return anyContains(accessibleTexts(*view), "pinned secret"); }))
      << "the walk finds the text while unlocked";
  view->preview()->triggerToolbarAction(QStringLiteral("edit"));
  ASSERT_TRUE(view->preview()->isEditing());
  ASSERT_TRUE(test::waitUntil([&] { return view->preview()->editor()->hasFocus(); }));
  QTest::keyClicks(view->preview()->editor(), QStringLiteral(" kept"));

  view->setLocked(true);
  EXPECT_EQ(saved, QStringList{QStringLiteral("the pinned secret kept")});
  QCoreApplication::processEvents();
  const QStringList locked = accessibleTexts(*view);
  EXPECT_FALSE(anyContains(locked, "pinned")) << locked.join(u'|').toStdString();
  EXPECT_FALSE(view->preview());

  view->setLocked(false);
  ASSERT_TRUE(view->preview());
  EXPECT_FALSE(view->preview()->isEditing());
  EXPECT_TRUE(test::waitUntil(
      [&] { return anyContains(accessibleTexts(*view), "the pinned secret kept"); }));
}

} // namespace
} // namespace olvu
