/*
 * Builds a card's popup menu from a list of entries and sends the choices back through callbacks.
 * Ordinary entries become menu items and the categories a submenu, while a destructive entry gets
 * a QuickPasteShortcutMenuItemView, which has the style draw it like other rows but in its own
 * text colour. Once all rows exist, their key texts are collected and given to those views, so the
 * key columns line up. Choosing such a view closes the menu first and runs the command from the
 * event loop afterwards.
 */
#include "quickpaste/cards/quick_paste_card_menu.h"

#include "foundation/app_localization.h"
#include "platform/key_modifier_mapping.h"
#include "ui/callback_menu_item.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWidgetAction>

namespace olvu {

namespace {

QString tr(const QString& key) {
  return AppLocalization::currentString(key);
}

QString shortcutText(const std::optional<HotKeyOption>& option) {
  if (!option) return {};
  // Key code 49 shows the localized name of the space key instead of the option's label.
  if (option->keyCode == 49) return tr(QStringLiteral("空格键"));
  // Inside Olvu ⌘ is Ctrl: "⌘C" reads "Ctrl+C".
  return shortcutDisplayText(option->label, KeyMappingContext::InApp);
}

} // namespace

QuickPasteShortcutMenuItemView::QuickPasteShortcutMenuItemView(const QString& title,
                                                               const QString& shortcut,
                                                               std::optional<QColor> titleColor,
                                                               CallbackMenuItem* item,
                                                               QWidget* parent)
    : QWidget(parent), title_(title), shortcut_(shortcut), titleColor_(titleColor), item_(item) {
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  // The menu's arrow keys hand a row drawn by itself the focus; Return then chooses it.
  setFocusPolicy(Qt::StrongFocus);
  // Starts the list with the row's own key, so it has room reserved even before setMenuShortcuts
  // is called.
  if (!shortcut_.isEmpty()) menuShortcuts_ << shortcut_;
}

// Replaces the list but keeps the row's own key in it, so the reserved width never falls below
// what this row draws. The size hint depends on the list, hence updateGeometry.
void QuickPasteShortcutMenuItemView::setMenuShortcuts(const QStringList& shortcuts) {
  menuShortcuts_ = shortcuts;
  if (!shortcut_.isEmpty() && !menuShortcuts_.contains(shortcut_)) menuShortcuts_ << shortcut_;
  updateGeometry();
  update();
}

int QuickPasteShortcutMenuItemView::reservedShortcutWidth() const {
  // Measured now, in the font the menu gives the row now: a width kept from the menu's build
  // would cut the key once the shown menu takes a larger font.
  int width = 0;
  const QFontMetrics metrics = fontMetrics();
  for (const QString& text : menuShortcuts_)
    width = std::max(width, metrics.horizontalAdvance(text));
  return width;
}

void QuickPasteShortcutMenuItemView::changeEvent(QEvent* event) {
  // The key column is measured in the current font, so a new font makes the old size hint stale.
  if (event->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(event);
}

QStyleOptionMenuItem QuickPasteShortcutMenuItemView::styleOption() const {
  // As the menu fills the option of its own rows, so the style lays this one out alike.
  QStyleOptionMenuItem option;
  option.initFrom(this);
  option.state = QStyle::State_None;
  if (isEnabled()) option.state |= QStyle::State_Enabled;
  // Hover and keyboard focus highlight the row alike, and a disabled row gets no highlight.
  if (isEnabled() && (hovered_ || hasFocus())) option.state |= QStyle::State_Selected;
  option.menuItemType = QStyleOptionMenuItem::Normal;
  option.checkType = QStyleOptionMenuItem::NotCheckable;
  // In Qt menu text, a tab parts the title from the key column.
  option.text = shortcut_.isEmpty() ? title_ : title_ + QLatin1Char('\t') + shortcut_;
  option.font = font();
  option.reservedShortcutWidth = reservedShortcutWidth();
  option.maxIconWidth = 0;
  option.rect = rect();
  if (const auto* menu = qobject_cast<const QMenu*>(parentWidget())) option.menuRect = menu->rect();
  if (titleColor_) {
    // The disabled group is left out, so a disabled row keeps the palette's own greyed colour.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      // Set on three text roles, since styles differ in which one they draw menu text with.
      for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        option.palette.setColor(group, role, *titleColor_);
    }
  }
  return option;
}

QSize QuickPasteShortcutMenuItemView::sizeHint() const {
  const QStyleOptionMenuItem option = styleOption();
  const QFontMetrics metrics(font());
  const QSize text(metrics.horizontalAdvance(title_), metrics.height());
  const QSize size = style()->sizeFromContents(QStyle::CT_MenuItem, &option, text, parentWidget());
  // The style was given the width of the title only, so the key column is added here. If the
  // menu's keys measure 40 and 60 points, every such row adds 60, even if its own key is the
  // shorter one.
  return {size.width() + reservedShortcutWidth(), size.height()};
}

void QuickPasteShortcutMenuItemView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QStyleOptionMenuItem option = styleOption();
  style()->drawControl(QStyle::CE_MenuItem, &option, &painter, parentWidget());
}

void QuickPasteShortcutMenuItemView::enterEvent(QEnterEvent*) {
  // styleOption reads this flag when it paints, so each change needs an update.
  hovered_ = true;
  update();
}

void QuickPasteShortcutMenuItemView::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

// The highlight also follows hasFocus(), so gaining or losing focus must repaint the row.
void QuickPasteShortcutMenuItemView::focusInEvent(QFocusEvent*) {
  update();
}

void QuickPasteShortcutMenuItemView::focusOutEvent(QFocusEvent*) {
  update();
}

void QuickPasteShortcutMenuItemView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Space:
    activate();
    return;
  default:
    // The base class ignores the event, which lets keys such as the arrows and Escape travel on to
    // the menu.
    QWidget::keyPressEvent(event);
  }
}

void QuickPasteShortcutMenuItemView::mouseReleaseEvent(QMouseEvent*) {
  activate();
}

void QuickPasteShortcutMenuItemView::activate() {
  // The menu closes first; the command runs on a later turn, never while it still tracks.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    // Only the nearest menu up the parent chain is closed.
    if (auto* menu = qobject_cast<QMenu*>(w)) {
      menu->close();
      break;
    }
  }
  // The lambda holds a guarded pointer, so nothing runs if the item is deleted before the queued
  // call arrives. qApp is the context because this view may be gone by then, and a call bound to
  // it would be dropped.
  if (QPointer<CallbackMenuItem> item = item_) {
    QMetaObject::invokeMethod(
        qApp,
        [item] {
          if (item) item->performAction();
        },
        Qt::QueuedConnection);
  }
}

// The caller owns the menu when `parent` is null. Both callbacks are copied into the items and
// called without a check, so neither may be empty if its entries can be chosen.
QMenu* buildQuickPasteCardMenu(const QList<QuickPasteCardMenuEntry>& entries,
                               const QList<QuickPasteCardMenuCategory>& categories,
                               std::function<void(QuickPasteCardMenuCommand)> run,
                               std::function<void(const QUuid&)> toggleCategory, QWidget* parent) {
  auto* menu = new QMenu(parent);
  // The menu must outlive its closing, since activate closes it before the item's command has run.
  menu->setAttribute(Qt::WA_DeleteOnClose, false);
  for (const QuickPasteCardMenuEntry& entry : entries) {
    if (entry.command == QuickPasteCardMenuCommand::Separator) {
      menu->addSeparator();
      continue;
    }
    const QString title = tr(entry.titleKey);
    if (entry.command == QuickPasteCardMenuCommand::Categories) {
      QMenu* sub = menu->addMenu(title);
      if (categories.isEmpty()) {
        // A disabled line stands in for the missing categories, so the submenu does not open
        // empty.
        sub->addAction(tr(QStringLiteral("暂无自定义分类")))->setEnabled(false);
      }
      for (const auto& category : categories) {
        // The id is captured by value, because the categories list may be gone when the item is
        // chosen.
        auto* item = new CallbackMenuItem(
            category.name, [toggleCategory, id = category.id] { toggleCategory(id); }, sub);
        item->setCheckable(true);
        item->setChecked(category.containsItem);
        sub->addAction(item);
      }
      continue;
    }
    const auto command = entry.command;
    auto* item = new CallbackMenuItem(
        title, [run, command] { run(command); }, menu);
    item->setEnabled(entry.enabled);
    // Comes before the destructive test, so an entry with both flags becomes a plain item. The key
    // is text only here: no shortcut is set on the item.
    if (entry.drawsSpaceShortcut) {
      // No key sequence shows as "空格键": the text after the tab is the row's key column.
      item->setText(title + QLatin1Char('\t') + shortcutText(entry.shortcut));
      menu->addAction(item);
      continue;
    }
    if (entry.destructive) {
      // Qt gives no row a colour of its own: the red row draws itself in the style's form.
      auto* row = new QWidgetAction(menu);
      row->setEnabled(entry.enabled);
      row->setText(title);
      auto* view = new QuickPasteShortcutMenuItemView(title, shortcutText(entry.shortcut),
                                                      QColor(Qt::red), item, menu);
      // The action takes ownership of the view.
      row->setDefaultWidget(view);
      // `item` itself is not added to the menu. The view runs it on a click or Return, and this
      // connection runs it when the row's action is triggered, for instance by its shortcut.
      QObject::connect(row, &QAction::triggered, item, &CallbackMenuItem::performAction);
      if (entry.shortcut) {
        if (auto sequence = entry.shortcut->keySequence(KeyMappingContext::InApp))
          row->setShortcut(*sequence);
      }
      menu->addAction(row);
      continue;
    }
    if (entry.shortcut) {
      // An option may have no key sequence in this context; the item then goes in without a
      // shortcut.
      if (auto sequence = entry.shortcut->keySequence(KeyMappingContext::InApp)) {
        item->setShortcut(*sequence);
        // Some platforms hide shortcuts in context menus by default, so each item asks for its own
        // to be shown.
        item->setShortcutVisibleInContextMenu(true);
      }
    }
    menu->addAction(item);
  }
  // The rows drawn by themselves reserve the key column the menu reserves for the others.
  QStringList shortcuts;
  // Runs only after the loop, as a row added after the red one may have the widest key. Text after
  // a tab is taken first, then the action's shortcut; rows with neither add nothing.
  for (QAction* action : menu->actions()) {
    const QString text = action->text();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
      shortcuts << text.mid(tab + 1);
    else if (!action->shortcut().isEmpty())
      shortcuts << action->shortcut().toString(QKeySequence::NativeText);
  }
  for (auto* view : menu->findChildren<QuickPasteShortcutMenuItemView*>())
    view->setMenuShortcuts(shortcuts);
  return menu;
}

} // namespace olvu
