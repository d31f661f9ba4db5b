#include "foundation/manual_clock.h"
#include "quickpaste/panel/keyable_panel.h"
#include "quickpaste/panel/quick_paste_applications_browser_scroll_bridge.h"
#include "quickpaste/panel/quick_paste_recent_apps_drawer_panel_controller.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Drawer = QuickPasteRecentAppsDrawerPanelController;

Drawer::Presentation presentation(int* closes = nullptr) {
  Drawer::Presentation p;
  p.expandedFrame = QRect(100, 100, 960, 520);
  p.collapsedFrame = QRect(100, 580, 960, 40);
  p.onClose = [closes] {
    if (closes) ++*closes;
  };
  return p;
}

// Every hide ends the presentation without calling its close action; a drawer not on
// screen is left as it is, one without frames goes at once, and the animated one folds to
// its collapsed frame while it fades over 0.14 s before it goes, its opacity back to 1.
TEST(RecentAppsDrawer, HidesFoldAwayAndEndThePresentation) {
  ManualClock clock;
  int closes = 0;
  Drawer drawer(clock);
  drawer.hide(true);
  EXPECT_FALSE(drawer.isVisible());

  drawer.present(presentation(&closes), std::make_unique<QLabel>(QStringLiteral("apps")));
  ASSERT_TRUE(drawer.isVisible());
  EXPECT_EQ(drawer.panel()->geometry(), QRect(100, 100, 960, 520));
  drawer.hide(false);
  EXPECT_FALSE(drawer.isVisible());
  EXPECT_FALSE(drawer.hasPresentation());
  EXPECT_EQ(drawer.panel()->windowOpacity(), 1);

  drawer.present(presentation(&closes), nullptr);
  drawer.hide(true);
  EXPECT_TRUE(drawer.isVisible());
  clock.advance(64ms);
  const QRect midway = drawer.panel()->geometry();
  EXPECT_GT(midway.top(), 100);
  EXPECT_LT(midway.top(), 580);
  EXPECT_GT(drawer.panel()->windowOpacity(), 0);
  EXPECT_LT(drawer.panel()->windowOpacity(), 1);
  clock.advance(96ms);
  EXPECT_FALSE(drawer.isVisible());
  EXPECT_EQ(drawer.panel()->geometry(), QRect(100, 580, 960, 40));
  EXPECT_EQ(drawer.panel()->windowOpacity(), 1);
  EXPECT_EQ(closes, 0);
}

// After a hide the content is let go 2 s later, unless the drawer is on screen again then.
TEST(RecentAppsDrawer, ContentIsLetGoTwoSecondsAfterAHideUnlessShownAgain) {
  ManualClock clock;
  Drawer drawer(clock);
  drawer.present(presentation(), std::make_unique<QLabel>(QStringLiteral("apps")));
  QPointer<QWidget> content = drawer.content();
  drawer.hide(false);
  clock.advance(1999ms);
  EXPECT_EQ(drawer.content(), content.data());
  clock.advance(1ms);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(content.isNull());
  ASSERT_TRUE(drawer.content());

  drawer.present(presentation(), std::make_unique<QLabel>(QStringLiteral("apps")));
  content = drawer.content();
  drawer.hide(false);
  clock.advance(1s);
  drawer.present(presentation(), nullptr);
  clock.advance(5s);
  EXPECT_EQ(drawer.content(), content.data());
}

// The drawer's window is a keyable panel: key downs and ups reach the presentation's handler.
TEST(RecentAppsDrawer, KeyUpsReachTheHandlerAsKeyDownsDo) {
  ManualClock clock;
  Drawer drawer(clock);
  QList<QEvent::Type> seen;
  Drawer::Presentation p = presentation();
  p.keyHandler = [&seen](QKeyEvent& event) {
    seen << event.type();
    return true;
  };
  drawer.present(std::move(p), nullptr);
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(drawer.panel()->windowHandle(), &key);
  }
  EXPECT_EQ(seen, (QList<QEvent::Type>{QEvent::KeyPress, QEvent::KeyRelease}));
  drawer.hide(false);
  EXPECT_FALSE(drawer.panel()->keyHandler);
}

struct Area {
  Area() {
    auto* document = new QWidget;
    document->setFixedSize(800, 3000);
    scroll.setWidget(document);
    scroll.resize(400, 300);
    scroll.show();
  }
  QWidget* document() { return scroll.widget(); }
  QScrollArea scroll;
};

// The bridge reports its scroll area once the tree settles, then the part of the document in
// view on each scroll; moved to another area it follows that one only.
TEST(ApplicationsBrowserScrollBridge, FollowsTheEnclosingScrollArea) {
  Area first, second;
  QList<QAbstractScrollArea*> resolved;
  QList<QRect> viewports;
  auto* bridge = new QuickPasteApplicationsBrowserScrollBridge(
      [&](QAbstractScrollArea* area) { resolved << area; },
      [&](const QRect& rect) { viewports << rect; }, first.document());
  EXPECT_TRUE(resolved.isEmpty()) << "looked up on the next turn";
  QCoreApplication::processEvents();
  ASSERT_EQ(resolved, QList<QAbstractScrollArea*>{&first.scroll});
  ASSERT_FALSE(viewports.isEmpty());
  EXPECT_EQ(viewports.last().topLeft(), QPoint(0, 0));
  EXPECT_EQ(viewports.last().size(), first.scroll.viewport()->size());

  first.scroll.verticalScrollBar()->setValue(500);
  EXPECT_EQ(viewports.last().top(), 500);

  bridge->setParent(second.document());
  QCoreApplication::processEvents();
  EXPECT_EQ(resolved.last(), &second.scroll);
  EXPECT_EQ(bridge->observedScrollArea(), &second.scroll);
  const qsizetype reports = viewports.size();
  first.scroll.verticalScrollBar()->setValue(900);
  EXPECT_EQ(viewports.size(), reports) << "the old area is no longer followed";
  second.scroll.verticalScrollBar()->setValue(200);
  EXPECT_EQ(viewports.last().top(), 200);

  bridge->setParent(nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(resolved.last(), nullptr);
  EXPECT_EQ(viewports.last(), QRect());
  delete bridge;
}

} // namespace
} // namespace olvu
