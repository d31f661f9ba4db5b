/*
 * Drives the settings root view and its page header with Qt test events. A string put in the
 * pending value selects a page; the view then updates the sidebar, the header and the current
 * page, and resets the value to nullopt. Texts pass through a localize function that reads the
 * language value, so a change there has to relabel what is already on screen. RootFixture owns
 * these values together with the view, and the tests that use it each build a new one.
 */
#include "settings/shell/settings_build_variant_badge.h"
#include "settings/shell/settings_page_header.h"
#include "settings/shell/settings_root_view.h"
#include "settings/shell/settings_sidebar.h"
#include "ui/window_drag_region.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using D = SettingsDestination;

// The view holds pointers to pending and language, and its lambdas capture this. So root is
// declared last, to be destroyed before the values it points to, and the fixture must not be
// copied or moved.
struct RootFixture {
  Published<std::optional<QString>> pending{std::nullopt};
  Published<int> language{0};
  QHash<QString, QString> english{
      {QStringLiteral("偏好设置"), QStringLiteral("Settings")},
      {QStringLiteral("数据与同步"), QStringLiteral("Data & Sync")},
      {QStringLiteral("常规"), QStringLiteral("General")},
      {QStringLiteral("开发版本"), QStringLiteral("Development build")}};
  int pagesMade = 0;
  std::unique_ptr<SettingsRootView> root;

  explicit RootFixture(std::optional<QString> request = std::nullopt) {
    // Set before the view exists, so the request is already waiting when the view is first shown.
    pending.set(std::move(request));
    SettingsRootEnvironment env;
    env.pendingDestination = &pending;
    env.languageChanged = &language;
    // The Chinese source text is itself the key. Language 0 returns it unchanged, and language 1
    // looks it up and falls back to the key when the map has no entry.
    env.localize = [this](const QString& key) {
      return language() == 1 ? english.value(key, key) : key;
    };
    // Storage is the one page with a factory here; other destinations show the view's empty page.
    // The counter lets a test tell a page that was kept from one that was rebuilt.
    env.pages.set(D::Storage, [this] {
      ++pagesMade;
      auto page = std::make_unique<QLabel>(QStringLiteral("storage page"));
      page->setObjectName(QStringLiteral("storage-page"));
      return page;
    });
    root = std::make_unique<SettingsRootView>(std::move(env));
    root->resize(1100, 780);
  }
  SettingsSidebarItemButton* entry(D destination) const {
    for (auto* e : root->sidebar()->entries())
      if (e->destination() == destination) return e;
    return nullptr;
  }
};

TEST(SettingsRootView, ARequestIsFollowedOnShowAndWhileOpenThenCleared) {
  RootFixture f(QStringLiteral("storage"));
  // Building the view does not consume the request: General stays selected until show().
  EXPECT_EQ(f.root->selectedDestination(), D::General);
  f.root->show();
  EXPECT_EQ(f.root->selectedDestination(), D::Storage);
  EXPECT_EQ(f.pending(), std::nullopt);
  EXPECT_EQ(f.root->header()->title(), "数据与同步");
  EXPECT_EQ(f.root->currentPage()->objectName(), "storage-page");
  EXPECT_TRUE(f.entry(D::Storage)->isSelected());
  EXPECT_FALSE(f.entry(D::General)->isSelected());

  // The same page again: cleared, nothing rebuilt.
  const int made = f.pagesMade;
  f.pending.set(QStringLiteral("storage"));
  // No event loop runs between set() and this check, so the view has to react and clear the
  // request within set() itself.
  EXPECT_EQ(f.pending(), std::nullopt);
  EXPECT_EQ(f.pagesMade, made);

  // Unknown: the general page, whatever was selected.
  f.pending.set(QStringLiteral("schedule"));
  EXPECT_EQ(f.root->selectedDestination(), D::General);
  EXPECT_EQ(f.pending(), std::nullopt);
  // General has no factory in the fixture, so the placeholder page takes the place of the storage
  // page.
  EXPECT_EQ(f.root->currentPage()->objectName(), "settings-empty-page");
}

TEST(SettingsRootView, ClickingAnEntrySwitchesHeaderAndPage) {
  RootFixture f;
  f.root->show();
  ASSERT_EQ(f.root->sidebar()->entries().size(), 10);
  QTest::mouseClick(f.entry(D::Storage), Qt::LeftButton);
  EXPECT_EQ(f.root->selectedDestination(), D::Storage);
  EXPECT_EQ(f.root->header()->title(), "数据与同步");
  EXPECT_EQ(f.root->header()->description(),
            "查看空间占用，设置清理策略，并管理本机与 iCloud 同步。");
  EXPECT_EQ(f.pagesMade, 1);
  // The selected entry again changes nothing.
  QTest::mouseClick(f.entry(D::Storage), Qt::LeftButton);
  EXPECT_EQ(f.pagesMade, 1);
  QTest::mouseClick(f.entry(D::DesktopPet), Qt::LeftButton);
  EXPECT_EQ(f.root->header()->drawnImageName(), "pet");
  EXPECT_EQ(f.entry(D::DesktopPet)->drawnImageName(), "pet");
  EXPECT_EQ(f.entry(D::DesktopPet)->accessibleName(), "桌宠");
}

TEST(SettingsRootView, ALanguageSwitchRelabelsSidebarAndHeader) {
  RootFixture f;
  f.root->show();
  EXPECT_EQ(f.root->sidebar()->headerLabel()->text(), "Olvu 偏好设置");
  f.language.set(1);
  // The map has no entry for the full label, so the view must localize the words after "Olvu" on
  // their own.
  EXPECT_EQ(f.root->sidebar()->headerLabel()->text(), "Olvu Settings");
  EXPECT_EQ(f.entry(D::Storage)->text(), "Data & Sync");
  EXPECT_EQ(f.root->header()->title(), "General");
}

// A development build says so at the foot of the sidebar, in the interface language; a
// release build shows no badge and nothing in its place.
TEST(SettingsRootView, OnlyADevelopmentBuildShowsItsBadgeAtTheSidebarsFoot) {
  RootFixture f;
  f.root->show();
  SettingsBuildVariantBadge* badge = f.root->sidebar()->buildVariantBadge();
#ifdef NDEBUG
  EXPECT_EQ(badge, nullptr);
  // Searching the children shows that no badge was created at all, not just that the accessor
  // returns null.
  EXPECT_EQ(f.root->sidebar()->findChild<SettingsBuildVariantBadge*>(), nullptr);
#else
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->text(), "开发版本");
  EXPECT_EQ(badge->accessibleName(), "开发版本");
  // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the edge. In a sidebar
  // 780 high the badge's last row would be 763 and its edge 764, which leaves 16 below it.
  EXPECT_EQ(badge->geometry().bottom() + 1, f.root->sidebar()->height() - 16);
  EXPECT_GT(badge->geometry().top(), f.entry(D::About)->geometry().bottom());
  f.language.set(1);
  EXPECT_EQ(badge->text(), "Development build");
#endif
}

// Presses on the empty sidebar and the empty header area move the window; presses on an
// entry or the header's link do not.
TEST(SettingsRootView, EmptySidebarAndHeaderAreasDragTheWindow) {
  RootFixture f;
  int moves = 0;
  // Stands in for the real window move, so presses can be counted without a window manager. The
  // comma expression raises the count and then returns true.
  const auto count = [&moves](QWindow&) { return ++moves, true; };
  f.root->sidebar()->dragRegion()->setMoveStarter(count);
  f.root->header()->dragRegion()->setMoveStarter(count);
  f.root->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.root.get()));
  QWindow* window = f.root->windowHandle();
  // The events go to the QWindow, not straight to a widget, so Qt's own hit testing picks the
  // receiver. Sending them to the widget would bypass whatever lies on top of it, which is what
  // this test is about.
  const auto pressAt = [&](QWidget* w, QPoint p) {
    QTest::mousePress(window, Qt::LeftButton, {}, w->mapTo(f.root.get(), p));
    QTest::mouseRelease(window, Qt::LeftButton, {}, w->mapTo(f.root.get(), p));
  };
  pressAt(f.root->sidebar(), QPoint(100, 640));
  EXPECT_EQ(moves, 1);
  pressAt(f.root->sidebar()->headerLabel(), QPoint(5, 5));
  EXPECT_EQ(moves, 2);
  pressAt(f.root->header(), QPoint(400, 10));
  EXPECT_EQ(moves, 3);
  // The entry takes this press itself: the count stays at 3 and the page changes instead.
  pressAt(f.entry(D::Search), QPoint(40, 17));
  EXPECT_EQ(moves, 3);
  EXPECT_EQ(f.root->selectedDestination(), D::Search);
  if (QAbstractButton* link = f.root->header()->websiteLink()) {
    QUrl opened;
    // Records the address instead of opening it, so the test starts no browser.
    f.root->header()->setUrlOpener([&opened](const QUrl& url) { opened = url; });
    pressAt(link, QPoint(5, 5));
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(opened, QUrl(QStringLiteral("https://olvu.app")));
  }
}

TEST(SettingsPageHeader, WebsiteAddressesAreTrimmedAndChecked) {
  EXPECT_EQ(SettingsPageHeader::officialWebsiteUrl(QStringLiteral("  https://olvu.app \n")),
            QUrl(QStringLiteral("https://olvu.app")));
  // Blank text and text that is no web address both give nullopt, so a caller can tell "no link"
  // apart from a QUrl.
  EXPECT_EQ(SettingsPageHeader::officialWebsiteUrl(QStringLiteral("   ")), std::nullopt);
  EXPECT_EQ(SettingsPageHeader::officialWebsiteUrl(QStringLiteral("not a url")), std::nullopt);
}

TEST(SettingsPageHeader, ALongDescriptionStopsAfterTwoLines) {
  SettingsPageHeader header;
  header.resize(500, 90);
  // Eight characters repeated 40 times make 320, far more than two lines hold at a width of 500.
  // The header is never shown, so the lines must be computed without a paint.
  header.setTexts(QStringLiteral("常规"), QString(QStringLiteral("很长的说明文字，")).repeated(40));
  const QStringList lines = header.descriptionLines();
  ASSERT_EQ(lines.size(), 2);
  // U+2026 is the ellipsis that marks the cut text.
  EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
}

} // namespace
} // namespace olvu
