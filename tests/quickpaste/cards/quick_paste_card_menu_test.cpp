#include "quickpaste/cards/quick_paste_card_menu.h"

#include "foundation/app_localization.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <memory>

namespace olvu {
namespace {

QuickPasteItemSnapshot textCard() {
  QuickPasteItemSnapshot s;
  s.id = QUuid::createUuid();
  s.contentType = ClipboardContentType::Text;
  return s;
}

std::unique_ptr<QMenu> textCardMenu() {
  const QuickPasteCardMenuFacts facts{.itemExists = true};
  return std::unique_ptr<QMenu>(buildQuickPasteCardMenu(
      quickPasteCardMenuEntries(textCard(), facts, {}), {}, [](QuickPasteCardMenuCommand) {},
      [](const QUuid&) {}, nullptr));
}

// The first column holding ink of `colour` in `image`, -1 when none does.
int firstInkColumn(const QImage& image, const QColor& colour) {
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      const QColor c = image.pixelColor(x, y);
      const bool inked = c.alpha() > 100 && std::abs(c.red() - colour.red()) < 60 &&
                         std::abs(c.green() - colour.green()) < 60 &&
                         std::abs(c.blue() - colour.blue()) < 60;
      if (inked) return x;
    }
  }
  return -1;
}

TEST(QuickPasteCardMenu, SpaceRowIsAPlainRowWithItsKeyInTheKeyColumn) {
  const auto menu = textCardMenu();
  const QString title = AppLocalization::currentString(QStringLiteral("预览"));
  QAction* preview = nullptr;
  for (QAction* action : menu->actions())
    if (action->text().startsWith(title)) preview = action;
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->text(),
            title + QLatin1Char('\t') + AppLocalization::currentString(QStringLiteral("空格键")));
  EXPECT_EQ(qobject_cast<QWidgetAction*>(preview), nullptr)
      << "a row drawn by itself sits apart from the others";
}

TEST(QuickPasteCardMenu, RedRowTitleStartsWhereTheStyleStartsEveryTitle) {
  const auto menu = textCardMenu();
  auto* row = qobject_cast<QWidgetAction*>(menu->actions().last());
  ASSERT_NE(row, nullptr);
  auto* view = qobject_cast<QuickPasteShortcutMenuItemView*>(row->defaultWidget());
  ASSERT_NE(view, nullptr);
  menu->ensurePolished();
  const QSize size(260, view->sizeHint().height());
  view->resize(size);

  QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
  drawn.fill(Qt::transparent);
  view->render(&drawn, {}, {}, QWidget::DrawChildren);

  // The same title drawn by the style as an ordinary row of this menu, in the same red.
  QStyleOptionMenuItem option;
  option.initFrom(menu.get());
  option.state = QStyle::State_Enabled;
  option.menuItemType = QStyleOptionMenuItem::Normal;
  option.checkType = QStyleOptionMenuItem::NotCheckable;
  option.text = QStringLiteral("删除");
  option.rect = QRect(QPoint(), size);
  option.font = view->font();
  for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    option.palette.setColor(role, Qt::red);
  QImage reference(size, QImage::Format_ARGB32_Premultiplied);
  reference.fill(Qt::transparent);
  {
    QPainter painter(&reference);
    menu->style()->drawControl(QStyle::CE_MenuItem, &option, &painter, menu.get());
  }
  const int expected = firstInkColumn(reference, Qt::red);
  ASSERT_GE(expected, 0);
  // Within a pixel of antialiasing, not the dozen a row placed by hand was off.
  EXPECT_NEAR(firstInkColumn(drawn, Qt::red), expected, 1);
}

// The red row's key ("Ctrl+Backspace", the widest of the menu) shows whole inside the shown
// menu, also when the menu takes a larger font once built (as the desktop's menu font does):
// its ink spans the text's full advance and ends inside the menu's edge.
TEST(QuickPasteCardMenu, TheRedRowsKeyShowsWhole) {
  const auto menu = textCardMenu();
  QFont larger = menu->font();
  larger.setPointSizeF(larger.pointSizeF() * 1.25);
  menu->setFont(larger);
  menu->popup(QPoint(100, 100));
  QApplication::processEvents();
  auto* row = qobject_cast<QWidgetAction*>(menu->actions().last());
  ASSERT_NE(row, nullptr);
  QWidget* view = row->defaultWidget();
  const QString key = row->shortcut().toString(QKeySequence::NativeText);
  ASSERT_EQ(key, QStringLiteral("Ctrl+Backspace"));
  const QImage shot = menu->grab().toImage();
  const QRect inMenu(view->mapTo(menu.get(), QPoint()), view->size());
  // The red ink of the row, right of its title.
  const int titleEnd = inMenu.left() + view->width() / 2;
  int first = -1, last = -1;
  for (int x = titleEnd; x < shot.width(); ++x)
    for (int y = inMenu.top(); y <= inMenu.bottom(); ++y) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 110 && c.blue() < 110) {
        if (first < 0) first = x;
        last = x;
      }
    }
  ASSERT_GE(first, 0);
  const int advance = QFontMetrics(view->font()).horizontalAdvance(key);
  EXPECT_GE(last - first + 1, advance - 3) << "menu " << menu->width() << ", row " << view->width()
                                           << ", key from " << first << " to " << last;
  EXPECT_LT(last, menu->width() - 4);
  menu->close();
}

} // namespace
} // namespace olvu
