// The settings root in a real window under openbox: the sidebar's ten entries in order, a
// click switching header and page, a drag on the empty sidebar moving the window (through the
// window manager), a nine-option dropdown whose list scrolls inside the window, and one
// backdrop click cancelling a confirmation once.
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_overlays.h"
#include "settings/shell/settings_page_header.h"
#include "settings/shell/settings_root_view.h"
#include "settings/shell/settings_sidebar.h"
#include "settings/shell/settings_style.h"
#include "ui/window_drag_region.h"

#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using D = SettingsDestination;

// execute() waits for the tool to end and returns a negative number if it cannot start or crashes,
// so those cases fail here too. A failed ASSERT leaves only this helper; the calling test runs on.
void xdotool(const QStringList& arguments) {
  ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0)
      << arguments.join(' ').toStdString();
}

// Moves the real pointer, in screen coordinates. The tool may return before Olvu has handled the
// click, so callers have to wait for the effect rather than check it at once.
void clickAt(QPoint global) {
  xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())});
  xdotool({"click", "1"});
}

// No localize function or language value is set, so the labels appear as their Chinese source
// text. pending is declared before root because the view keeps a pointer to it and must be
// destroyed first.
struct RootWindow {
  Published<std::optional<QString>> pending{std::nullopt};
  std::unique_ptr<SettingsRootView> root;
  RootWindow() {
    SettingsRootEnvironment env;
    env.pendingDestination = &pending;
    env.pages.set(D::Storage, [] {
      auto page = std::make_unique<QWidget>();
      page->setObjectName(QStringLiteral("storage-page"));
      auto* layout = new QVBoxLayout(page.get());
      QList<SettingsDropdownOption> options;
      // Builds the values 1 to 9 with the labels "1 GB" to "9 GB", enough rows to overflow the
      // open list.
      for (int i = 1; i <= 9; ++i)
        options.append({i, QStringLiteral("%1 GB").arg(i), std::nullopt, false, false});
      auto* dropdown = new SettingsDropdown(options, 150, 8, page.get());
      dropdown->setObjectName(QStringLiteral("nine"));
      dropdown->setSelection(1);
      layout->addWidget(dropdown);
      layout->addStretch(1);
      return page;
    });
    root = std::make_unique<SettingsRootView>(std::move(env));
    // Without a title bar, a mouse drag has to start inside the view itself, which is what the
    // drag test exercises.
    root->setWindowFlag(Qt::FramelessWindowHint);
    root->resize(1100, 780);
    root->move(100, 80);
  }
  // Returns null for a destination the sidebar does not list; the callers use the result
  // unchecked, so they may ask only for listed pages.
  SettingsSidebarItemButton* entry(D destination) const {
    for (auto* e : root->sidebar()->entries())
      if (e->destination() == destination) return e;
    return nullptr;
  }
};

TEST(SettingsWindowX11Test, SidebarHeaderDragDropdownAndBackdrop) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
  RootWindow w;
  w.root->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.root.get()));
  // Exposure can come before the window manager has finished placing the window, and the clicks
  // below depend on its final screen position.
  QTest::qWait(200);

  QStringList titles;
  for (auto* e : w.root->sidebar()->entries())
    titles << e->text();
  EXPECT_EQ(titles, (QStringList{"常规", "快捷键", "搜索与OCR", "外观", "桌宠", "数据与同步",
                                 "隐私", "授权", "实验室", "关于"}));

  auto* storage = w.entry(D::Storage);
  clickAt(storage->mapToGlobal(QPoint(60, 17)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.root->selectedDestination() == D::Storage; }, 5000));
  EXPECT_EQ(w.root->header()->title(), "数据与同步");
  EXPECT_EQ(w.root->currentPage()->objectName(), "storage-page");

  // The nine-option list opens inside the window and scrolls.
  auto* dropdown = w.root->currentPage()->findChild<SettingsDropdown*>(QStringLiteral("nine"));
  ASSERT_NE(dropdown, nullptr);
  clickAt(dropdown->mapToGlobal(QPoint(40, 17)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dropdown->isPresented(); }, 5000));
  QWidget* list = dropdown->listPanel();
  // The list is a child inside the settings window, not a popup window of its own.
  EXPECT_EQ(list->window(), w.root.get());
  EXPECT_EQ(list->height(), 316);
  auto* scroll = list->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  // Content taller than the viewport is what makes the list scroll.
  EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());
  // This point lies away from the dropdown and its list, so the click must close the list.
  clickAt(w.root->mapToGlobal(QPoint(1000, 700)));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dropdown->isPresented(); }, 5000));

  // One click on the backdrop cancels a confirmation once.
  auto* confirm = new QPushButton(QStringLiteral("确定"));
  auto* overlay = new SettingsLinearConfirmationOverlay(
      *w.root, QStringLiteral("确认"), QStringLiteral("说明"), QStringLiteral("checkmark.shield"),
      SettingsStyle::accentColor(), {confirm});
  int cancels = 0;
  // The connection has no context object and the lambda refers to the local cancels, so the
  // overlay is deleted at the end of the test while that variable still exists.
  QObject::connect(overlay, &SettingsLinearPopupOverlay::backdropTapped, [&] { ++cancels; });
  QTest::qWait(100);
  // (60, 60) is over the sidebar, so the backdrop has to cover that as well as the page.
  clickAt(w.root->mapToGlobal(QPoint(60, 60)));
  EXPECT_TRUE(QTest::qWaitFor([&] { return cancels > 0; }, 5000));
  // Waiting on after the first signal gives a second one time to arrive; without this the count of
  // 1 could pass too early.
  QTest::qWait(200);
  EXPECT_EQ(cancels, 1);
  // A click on the overlay's content is not a backdrop click, so the count must stay at 1.
  clickAt(overlay->content()->mapToGlobal(QPoint(30, 30)));
  QTest::qWait(200);
  EXPECT_EQ(cancels, 1);
  delete overlay;
}

TEST(SettingsWindowX11Test, ADragOnTheEmptySidebarMovesTheWindow) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
  RootWindow w;
  w.root->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.root.get()));
  QTest::qWait(300);
  const QPoint before = w.root->frameGeometry().topLeft();
  const QPoint grip = w.root->sidebar()->mapToGlobal(QPoint(120, 700));
  // Makes sure the drag region is what lies under the pointer. If the layout changes, the test
  // stops here instead of failing later as a window that did not move.
  ASSERT_EQ(w.root->childAt(w.root->mapFromGlobal(grip)), w.root->sidebar()->dragRegion());
  xdotool({"mousemove", QString::number(grip.x()), QString::number(grip.y())});
  xdotool({"mousedown", "1"});
  // The press reaches Olvu and the window manager takes the move before the pointer goes on.
  QTest::qWait(300);
  // Eight steps of (10, 5) add up to (80, 40), the offset expected below; step 3, for example,
  // puts the pointer at grip + (30, 15). The pauses let the window manager follow the motion.
  for (int step = 1; step <= 8; ++step) {
    xdotool(
        {"mousemove", QString::number(grip.x() + step * 10), QString::number(grip.y() + step * 5)});
    QTest::qWait(40);
  }
  xdotool({"mouseup", "1"});
  // The window manager moves the window in its own process, so the final position is polled for up
  // to 3 seconds.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return w.root->frameGeometry().topLeft() == before + QPoint(80, 40); }, 3000))
      << "the window stayed at " << w.root->frameGeometry().x() << ","
      << w.root->frameGeometry().y();

  // A later click on a sidebar entry still switches the page: the pointer is Olvu's again.
  clickAt(w.entry(D::About)->mapToGlobal(QPoint(60, 17)));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.root->selectedDestination() == D::About; }, 3000));
}

} // namespace
} // namespace olvu
