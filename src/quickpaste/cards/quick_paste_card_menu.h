#pragma once

#include "quickpaste/cards/quick_paste_card_menu_entries.h"

#include <QColor>
#include <QList>
#include <QStyleOptionMenuItem>
#include <QWidget>

#include <functional>

class QMenu;

namespace olvu {

class CallbackMenuItem;

// A menu row whose title has a colour of its own (the red "删除"). The style draws it as it
// draws every other row of the menu, so its title and key column line up with theirs.
class QuickPasteShortcutMenuItemView final : public QWidget {
  Q_OBJECT
public:
  QuickPasteShortcutMenuItemView(const QString& title, const QString& shortcut,
                                 std::optional<QColor> titleColor, CallbackMenuItem* item,
                                 QWidget* parent = nullptr);
  QSize sizeHint() const override;
  // The width of the menu's widest key column, which every row reserves.
  void setReservedShortcutWidth(int width);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void activate();
  QStyleOptionMenuItem styleOption() const;

  QString title_;
  QString shortcut_;
  std::optional<QColor> titleColor_;
  CallbackMenuItem* item_;
  bool hovered_ = false;
  int reservedShortcutWidth_ = 0;
};

struct QuickPasteCardMenuCategory {
  QUuid id;
  QString name;
  bool containsItem = false;
};

// Builds the QMenu of a card from its rows: each row a CallbackMenuItem running `run` with
// its command; shortcuts shown in Olvu's own key mapping ("Ctrl+C"); the category submenu
// with check marks; "删除" in red.
QMenu* buildQuickPasteCardMenu(const QList<QuickPasteCardMenuEntry>& entries,
                               const QList<QuickPasteCardMenuCategory>& categories,
                               std::function<void(QuickPasteCardMenuCommand)> run,
                               std::function<void(const QUuid& categoryID)> toggleCategory,
                               QWidget* parent);

} // namespace olvu
