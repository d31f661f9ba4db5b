#include "quickpaste/cards/quick_paste_card_menu.h"

#include "foundation/app_localization.h"
#include "ui/callback_menu_item.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

namespace olvu {

namespace {

constexpr int kRowHeight = 22;

QString tr(const QString& key) {
  return AppLocalization::currentString(key);
}

QString shortcutText(const std::optional<HotKeyOption>& option) {
  if (!option) return {};
  if (option->keyCode == 49) return tr(QStringLiteral("空格键"));
  const auto sequence = option->keySequence(KeyMappingContext::InApp);
  return sequence ? sequence->toString(QKeySequence::NativeText) : QString();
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
  const QFontMetrics metrics(font());
  setMinimumSize(
      std::max(metrics.horizontalAdvance(title_) + metrics.horizontalAdvance(shortcut_) + 44, 220),
      kRowHeight);
}

QSize QuickPasteShortcutMenuItemView::sizeHint() const {
  return minimumSize();
}

void QuickPasteShortcutMenuItemView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& p = palette();
  QColor titleColor = titleColor_.value_or(p.color(QPalette::WindowText));
  QColor keyColor = p.color(QPalette::PlaceholderText);
  if (hovered_ || hasFocus()) {
    painter.fillRect(rect(), p.color(QPalette::Highlight));
    titleColor = p.color(QPalette::HighlightedText);
    keyColor = titleColor;
    keyColor.setAlphaF(0.6f);
  }
  const QFontMetrics metrics(font());
  const int y = (height() - metrics.height()) / 2;
  painter.setPen(titleColor);
  painter.drawText(QRect(16, y, width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   title_);
  painter.setPen(keyColor);
  const int keyWidth = metrics.horizontalAdvance(shortcut_);
  painter.drawText(QRect(width() - keyWidth - 14, y, keyWidth, metrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, shortcut_);
}

void QuickPasteShortcutMenuItemView::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void QuickPasteShortcutMenuItemView::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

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
    QWidget::keyPressEvent(event);
  }
}

void QuickPasteShortcutMenuItemView::mouseReleaseEvent(QMouseEvent*) {
  activate();
}

void QuickPasteShortcutMenuItemView::activate() {
  // The menu closes first; the command runs on a later turn, never while it still tracks.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* menu = qobject_cast<QMenu*>(w)) {
      menu->close();
      break;
    }
  }
  if (QPointer<CallbackMenuItem> item = item_) {
    QMetaObject::invokeMethod(
        qApp,
        [item] {
          if (item) item->performAction();
        },
        Qt::QueuedConnection);
  }
}

QMenu* buildQuickPasteCardMenu(const QList<QuickPasteCardMenuEntry>& entries,
                               const QList<QuickPasteCardMenuCategory>& categories,
                               std::function<void(QuickPasteCardMenuCommand)> run,
                               std::function<void(const QUuid&)> toggleCategory, QWidget* parent) {
  auto* menu = new QMenu(parent);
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
        sub->addAction(tr(QStringLiteral("暂无自定义分类")))->setEnabled(false);
      }
      for (const auto& category : categories) {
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
    if (entry.drawsSpaceShortcut || entry.destructive) {
      // Rows Qt cannot style themselves: a key name no shortcut can show, a red title.
      std::optional<QColor> color;
      if (entry.destructive) color = QColor(Qt::red);
      auto* row = new QWidgetAction(menu);
      row->setEnabled(entry.enabled);
      row->setText(title);
      auto* view = new QuickPasteShortcutMenuItemView(title, shortcutText(entry.shortcut), color,
                                                      item, menu);
      row->setDefaultWidget(view);
      QObject::connect(row, &QAction::triggered, item, &CallbackMenuItem::performAction);
      if (!entry.drawsSpaceShortcut && entry.shortcut) {
        if (auto sequence = entry.shortcut->keySequence(KeyMappingContext::InApp))
          row->setShortcut(*sequence);
      }
      menu->addAction(row);
      continue;
    }
    if (entry.shortcut) {
      if (auto sequence = entry.shortcut->keySequence(KeyMappingContext::InApp)) {
        item->setShortcut(*sequence);
        item->setShortcutVisibleInContextMenu(true);
      }
    }
    menu->addAction(item);
  }
  return menu;
}

} // namespace olvu
