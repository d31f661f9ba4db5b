#include "analysis/sensitive_content_masking_policy.h"
#include "features/stack/stack_panel_controller.h"
#include "features/stack/stack_row_text.h"
#include "foundation/app_localization.h"
#include "foundation/manual_clock.h"
#include "history/clipboard_store_fixture.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "ui/hover_hint.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::itemId;
constexpr quint32 kCtrl = StackPanelControlPasteTriggerState::kLeftControl;

// The real panel under the offscreen platform over a test store: items 1...n, the newest
// last; item 3 (when there) is an image whose thumbnail sits in `cache`.
struct PanelFixture : test::ClipboardStoreFixture {
  explicit PanelFixture(int count, const QString& firstText = QStringLiteral("1")) {
    for (int n = 1; n <= count; ++n) {
      ClipboardItemValues v;
      v.id = itemId(n);
      v.plainText = n == 1 ? firstText : QString::number(n);
      if (n == 3) v.contentType = ClipboardContentType::Image;
      v.timestamp = test::baseTime().addSecs(n * 60);
      add(v);
    }
    QImage image(46, 34, QImage::Format_RGB32);
    image.fill(Qt::red);
    cache.insert(itemId(3), image);
    commands.setWindow(&controller);
  }
  StackListView* list() { return controller.view()->list(); }

  StackList stackList{
      [this](const QUuid& id) { return ClipboardItemLookup::clipboardItem(*context, id); }};
  StackState state;
  QStringList pasted;
  QHash<QUuid, QImage> cache;
  int fetches = 0;
  ManualClock clock;
  FakePanelWindowSystem windowSystem;
  FakeGlobalPointerMonitor rawInput;
  StackPanelCommands commands{
      stackList, state,
      StackPanelCommands::Host{
          {},
          {},
          [this](int limit) { return ClipboardItemLookup::recentClipboardItems(*context, limit); },
          {},
          [this](const ClipboardItem& item, PasteFormat) { pasted << item.plainText; },
          {},
          {},
          {}}};
  StackPanelController controller{
      commands,
      {windowSystem,
       &rawInput,
       [] { return QList<QRect>{QRect(0, 0, 1600, 1000)}; },
       [] { return QRect(0, 0, 1600, 1000); },
       [this](const StoredClipboardItem& item, QObject*, std::function<void(const QImage&)> done) {
         ++fetches;
         if (cache.contains(item->id)) done(cache.value(item->id));
       },
       {},
       &clock}};
};

TEST(StackPanelViewTest, EmptyPanelShowsZeroAndDisablesClearAll) {
  PanelFixture f(0);
  f.commands.show(42);
  EXPECT_TRUE(f.controller.panel()->isVisible());
  EXPECT_EQ(f.controller.panel()->geometry(), QRect(1260, 220, 320, 560));
  EXPECT_EQ(f.windowSystem.activationTimes, QList<quint32>{42});
  EXPECT_TRUE(f.windowSystem.keptAbove);
  EXPECT_EQ(f.controller.view()->counterText(), "0");
  EXPECT_FALSE(f.controller.view()->clearAllButton()->isEnabled());
}

TEST(StackPanelViewTest, RowsShowTextEmptyTextAndCachedThumbnails) {
  PanelFixture f(3, QString());
  f.commands.show();
  EXPECT_EQ(f.controller.view()->counterText(), "3");
  EXPECT_TRUE(f.controller.view()->clearAllButton()->isEnabled());
  f.controller.panel()->grab(); // paints every row once
  EXPECT_EQ(f.list()->rowText(itemId(1)),
            QStringList{AppLocalization::currentString(QStringLiteral("(空内容)"))});
  EXPECT_EQ(f.list()->rowText(itemId(2)), QStringList{"2"});
  EXPECT_FALSE(f.list()->shownThumbnail(itemId(3)).isNull()); // in the first paint, no fetch wait
  EXPECT_EQ(f.fetches, 1);
  QTest::mouseClick(f.controller.view()->clearAllButton(), Qt::LeftButton);
  EXPECT_EQ(f.controller.view()->counterText(), "0");
  EXPECT_FALSE(f.controller.view()->clearAllButton()->isEnabled());
}

// A secret the cards mask is masked in the stack's rows too, and shown again with masking off.
TEST(StackPanelViewTest, RowsMaskASecretAsTheCardsDo) {
  const QString key = QStringLiteral("sk-proj-AbCdEfGhIjKlMnOpQrStUvWxYz0123456789abcd");
  PanelFixture f(2, QStringLiteral("OPENAI_API_KEY=") + key);
  f.commands.show();
  f.controller.panel()->grab();
  const QString masked = f.list()->rowText(itemId(1)).join(QString());
  EXPECT_FALSE(masked.contains(key.mid(8, 12))) << masked.toStdString();
  EXPECT_TRUE(masked.contains(QChar(SensitiveContentMaskingPolicy::maskGlyph)))
      << masked.toStdString();
  EXPECT_EQ(f.list()->rowText(itemId(2)), QStringList{"2"});
  f.list()->setSensitiveContentMasking(false);
  f.controller.panel()->grab();
  EXPECT_TRUE(f.list()->rowText(itemId(1)).join(QString()).contains(key.mid(8, 12)));
}

// The row reads no more of a huge text than two lines can show.
TEST(StackRowTextTest, AHugeTextIsCutBeforeItIsLaidOut) {
  const QString huge(5'000'000, QLatin1Char('a'));
  EXPECT_EQ(stackRowDisplayText(huge, true, QStringLiteral("empty")).size(), 496);
  EXPECT_EQ(stackRowDisplayText(QString(), true, QStringLiteral("empty")), "empty");
  EXPECT_EQ(stackRowDisplayText(QStringLiteral("token=abc"), false, {}), "token=abc");
}

TEST(StackPanelViewTest, AHandleDragShowsThePlaceholderAndEndsOnceOnAReleaseOutside) {
  PanelFixture f(3);
  f.commands.show();
  StackListView* list = f.list();
  QWidget* viewport = list->viewport();
  const QRect handle = list->handleRect(itemId(3)); // the first row
  const QRect last = list->contentRect(itemId(1));
  QSignalSpy ended(list, &StackListView::dragFinished);
  QTest::mousePress(viewport, Qt::LeftButton, {}, handle.center());
  QMouseEvent small(QEvent::MouseMove, handle.center() + QPointF(2, 0),
                    viewport->mapToGlobal(handle.center() + QPointF(2, 0)), Qt::NoButton,
                    Qt::LeftButton, {});
  QApplication::sendEvent(viewport, &small);
  EXPECT_FALSE(list->drag()); // still a click
  const QPointF below(handle.center().x(), last.bottom() + 30);
  QMouseEvent move(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(viewport, &move);
  ASSERT_TRUE(list->drag());
  EXPECT_EQ(list->entries().back(), StackPanelListEntry::placeholder(2));
  EXPECT_EQ(f.stackList.selectedIndex(), 0);
  // The release lands far outside the handle (the pointer's grab still delivers it here).
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(-200, 900));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(-200, 900));
  EXPECT_EQ(ended.count(), 1);
  EXPECT_FALSE(list->drag());
  EXPECT_EQ(f.stackList.ids(), (QList<QUuid>{itemId(2), itemId(1), itemId(3)}));
  EXPECT_EQ(f.stackList.selectedIndex(), 2);
}

TEST(StackPanelViewTest, ClicksSelectAndADoubleOrTripleClickPastes) {
  PanelFixture f(3);
  f.commands.show();
  QWidget* viewport = f.list()->viewport();
  const QPoint second = f.list()->contentRect(itemId(2)).center();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, second);
  EXPECT_EQ(f.stackList.selectedIndex(), 1);
  EXPECT_TRUE(f.pasted.isEmpty());
  // A triple click as the window system delivers it: press, double click, press.
  const QPointF at(second);
  const QPointF global = viewport->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
  QMouseEvent twice(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, {});
  quint64 time = 1'000'000;
  for (QMouseEvent* event : {&press, &release, &twice, &release, &press, &release}) {
    event->setTimestamp(time += 50);
    QApplication::sendEvent(viewport, event);
  }
  EXPECT_EQ(f.pasted, (QStringList{"2", "2"}));
}

TEST(StackPanelViewTest, RawControlTapPastesWhileOpenOnly) {
  PanelFixture f(2);
  f.rawInput.pressKey(kCtrl);
  f.commands.show();
  f.rawInput.releaseKey(kCtrl); // its press came before the panel opened
  f.rawInput.pressKey(kCtrl);
  f.rawInput.releaseKey(kCtrl);
  EXPECT_EQ(f.pasted, QStringList{"2"});
  f.commands.hide();
  EXPECT_FALSE(f.rawInput.isKeyReportingActive());
  EXPECT_FALSE(f.controller.panel()->isVisible());
}

void movePointer(QWidget* widget, const QPointF& at) {
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
  QApplication::sendEvent(widget, &move);
}

TEST(StackPanelViewTest, HintsWaitASecondAndLeaveWithThePointer) {
  PanelFixture f(3);
  f.commands.show();
  StackListView* list = f.list();
  QWidget* viewport = list->viewport();
  HoverHint& hint = list->hoverHint();
  const QPoint text = list->contentRect(itemId(2)).center();
  movePointer(viewport, text); // the row's hover shows its delete button
  const QRect button = list->deleteButtonRect(itemId(2));
  ASSERT_FALSE(button.isEmpty());
  movePointer(viewport, button.center());
  f.clock.advance(std::chrono::milliseconds(999));
  EXPECT_FALSE(hint.isShown());
  f.clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(hint.shownText(), AppLocalization::currentString(QStringLiteral("从粘贴栏删除")));
  // Below the button, trailing edges aligned, clear of the button by its size and 8.
  const QRect bubble = hint.bubbleGeometry();
  const QRect inWindow(viewport->mapTo(viewport->window(), button.topLeft()), button.size());
  EXPECT_EQ(bubble.bottom(), inWindow.bottom() + 24 + 8);
  EXPECT_EQ(bubble.right(), inWindow.right());
  movePointer(viewport, text);
  EXPECT_FALSE(hint.isShown());
  // Moving to another row's button starts the wait again.
  movePointer(viewport, button.center());
  f.clock.advance(std::chrono::milliseconds(600));
  movePointer(viewport, list->contentRect(itemId(1)).center());
  movePointer(viewport, list->deleteButtonRect(itemId(1)).center());
  f.clock.advance(std::chrono::milliseconds(600));
  EXPECT_FALSE(hint.isShown());
  f.clock.advance(std::chrono::milliseconds(400));
  EXPECT_TRUE(hint.isShown());
  QTest::mouseClick(viewport, Qt::LeftButton, {}, list->deleteButtonRect(itemId(1)).center());
  EXPECT_FALSE(hint.isShown());
  EXPECT_EQ(f.stackList.ids(), (QList<QUuid>{itemId(3), itemId(2)}));
  // The clear-all button's hint, the same helper over a widget: above it.
  QWidget* clearAll = f.controller.view()->clearAllButton();
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(clearAll, &enter);
  f.clock.advance(std::chrono::milliseconds(1000));
  HoverHint* clearAllHint = f.controller.view()->clearAllHint();
  EXPECT_EQ(clearAllHint->shownText(), AppLocalization::currentString(QStringLiteral("清除全部")));
  const QRect clearAllInWindow(clearAll->mapTo(clearAll->window(), QPoint()), clearAll->size());
  EXPECT_EQ(clearAllHint->bubbleGeometry().bottom(), clearAllInWindow.bottom() - 32 - 8);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(clearAll, &leave);
  EXPECT_FALSE(clearAllHint->isShown());
}

// Reopened, the list is filled afresh with its newest entry selected, and that entry is in
// view whatever offset the list was left at: a lone Ctrl never pastes an entry out of sight.
TEST(StackPanelViewTest, AReopenedPanelShowsTheSelectedEntry) {
  PanelFixture f(20);
  const auto selectedInView = [&] {
    const StackList& list = f.stackList;
    const auto frame = f.list()->rowFrame(list.ids().at(list.selectedIndex()));
    const int scroll = f.list()->verticalScrollBar()->value();
    return frame && frame->top() >= scroll &&
           frame->bottom() <= scroll + f.list()->viewport()->height();
  };
  f.commands.show();
  QScrollBar* bar = f.list()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "twenty rows overflow the list";
  EXPECT_EQ(f.stackList.selectedIndex(), 0);
  EXPECT_TRUE(selectedInView());
  for (const int leftAt : {bar->maximum(), bar->maximum() / 2}) {
    SCOPED_TRACE(leftAt);
    bar->setValue(leftAt);
    f.commands.hide();
    f.commands.show();
    EXPECT_EQ(f.stackList.selectedIndex(), 0);
    EXPECT_TRUE(selectedInView()) << "scrolled to " << bar->value();
  }
}

// The scroll bar reads as the list runs: over the panel's light glass its one dark mark sits
// at the top while the list shows its first rows and at the bottom at its end.
TEST(StackPanelViewTest, TheScrollBarsMarkFollowsTheList) {
  PanelFixture f(20);
  f.commands.show();
  QScrollBar* bar = f.list()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  const QColor glass(0xF1, 0xF7, 0xFF);
  // The mean row of the pixels clearly darker than the glass, as a share of the bar's height.
  const auto markCentre = [&] {
    QImage shot(bar->size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(glass);
    bar->render(&shot, {}, {}, QWidget::DrawChildren);
    double rows = 0, count = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixelColor(x, y).lightness() < glass.lightness() - 40) {
          rows += y;
          ++count;
        }
    return count > 0 ? rows / count / shot.height() : -1.0;
  };
  for (const auto& [value, top] : {std::pair{0, true}, std::pair{bar->maximum(), false}}) {
    bar->setValue(value);
    const double centre = markCentre();
    ASSERT_GE(centre, 0) << "a mark shows";
    EXPECT_EQ(centre < 0.5, top) << "at " << value << " the mark centres at " << centre;
  }
}

TEST(StackPanelViewTest, TheSelectionHighlightGlidesToTheNextRow) {
  PanelFixture f(3);
  f.commands.show();
  StackListView* list = f.list();
  const QRectF first = list->selectionHighlightFrame();
  const double firstTop = list->contentRect(itemId(3)).top();
  const double secondTop = list->contentRect(itemId(2)).top();
  EXPECT_NEAR(first.top(), firstTop + 0.5, 0.01);
  f.commands.moveSelection(1);
  EXPECT_NEAR(list->selectionHighlightFrame().top(), firstTop + 0.5, 0.01); // leaves from there
  f.clock.advance(std::chrono::milliseconds(60));
  const double between = list->selectionHighlightFrame().top();
  EXPECT_GT(between, firstTop + 0.5);
  EXPECT_LT(between, secondTop + 0.5);
  f.clock.advance(std::chrono::milliseconds(2000));
  EXPECT_NEAR(list->selectionHighlightFrame().top(), secondTop + 0.5, 0.01);
  f.commands.hide();
  EXPECT_TRUE(list->selectionHighlightFrame().isEmpty());
}

} // namespace
} // namespace olvu

namespace olvu {
namespace {

// The footer's key hint reads whole in every interface language: a longer one is drawn a
// little smaller rather than cut with an ellipsis.
TEST(StackPanelViewTest, TheKeyHintReadsWholeInEveryLanguage) {
  PanelFixture f(1);
  f.commands.show();
  StackPanelView* view = f.controller.view();
  for (const AppInterfaceLanguage language :
       {AppInterfaceLanguage::Chinese, AppInterfaceLanguage::TraditionalChinese,
        AppInterfaceLanguage::English, AppInterfaceLanguage::Japanese, AppInterfaceLanguage::French,
        AppInterfaceLanguage::German}) {
    const QString hint =
        AppLocalization::string(QStringLiteral("↑/↓ 选择 · Ctrl/回车/双击粘贴"), language);
    SCOPED_TRACE(hint.toStdString());
    const int width = view->footerHintWidth();
    const QFont font = StackPanelView::footerHintFont(view->font(), hint, width);
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(hint), width);
  }
}

} // namespace
} // namespace olvu
