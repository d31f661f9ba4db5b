#pragma once

#include "quickpaste/cards/quick_paste_card_menu_entries.h"

#include <QColor>
#include <QList>
#include <QStringList>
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
  // The keys of every row of the menu: the row reserves the widest of them, measured in the
  // font it has when it is laid out and drawn (the menu's font may change once it is shown).
  void setMenuShortcuts(const QStringList& shortcuts);
  int reservedShortcutWidth() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void activate();
  QStyleOptionMenuItem styleOption() const;

  QString title_;
  QString shortcut_;
  std::optional<QColor> titleColor_;
  CallbackMenuItem* item_;
  bool hovered_ = false;
  QStringList menuShortcuts_;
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
