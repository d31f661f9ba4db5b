/*
 * Builds the pet's context menu: tool rows that pair a title with a shortcut label, then a submenu
 * of timed hides. make() passes each source title through `localized` and asks `shortcuts` for the
 * row's label; defaultShortcutLabel() is a fallback that the caller applies inside that callback.
 * Each entry reports its action through the same `chosen` callback. The menu deletes itself on
 * closing, so a caller that pops it up need not keep it.
 */
#include "features/pet/desktop_pet_context_menu.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

namespace olvu {

namespace DesktopPetContextMenu {

namespace {
using A = DesktopPetContextMenuAction;

// A tool row: the title 14 points from the left, the shortcut 12 points from the right.
class ShortcutRow final : public QWidget {
public:
  ShortcutRow(const QString& title, const QString& shortcut, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 12, 0);
    layout->setSpacing(24);
    auto* titleLabel = new QLabel(title, this);
    auto* shortcutLabel = new QLabel(shortcut, this);
    shortcutLabel->setObjectName(QStringLiteral("shortcut"));
    // Disabled only for its look: the label takes the palette's disabled text colour and recedes
    // behind the title.
    shortcutLabel->setEnabled(false);
    layout->addWidget(titleLabel);
    layout->addStretch();
    layout->addWidget(shortcutLabel);
    const QFontMetrics metrics(font());
    setFixedHeight(22);
    // The sum repeats the layout's margins and spacing, so change them together. Texts of 60 and
    // 20 give 130, and 180 wins; texts of 130 and 20 give 200, which is kept.
    setMinimumWidth(std::max(metrics.horizontalAdvance(title) +
                                 metrics.horizontalAdvance(shortcut) + 14 + 12 + 24,
                             180));
    // Qt sends the hover events that event() waits for only with this attribute, and the
    // background role is painted only with auto fill.
    setAttribute(Qt::WA_Hover);
    setAutoFillBackground(true);
  }

protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
      setBackgroundRole(event->type() == QEvent::HoverEnter ? QPalette::Highlight
                                                            : QPalette::Window);
      setForegroundRole(event->type() == QEvent::HoverEnter ? QPalette::HighlightedText
                                                            : QPalette::WindowText);
    }
    return QWidget::event(event);
  }
};
} // namespace

QString title(DesktopPetContextMenuAction action) {
  switch (action) {
  case A::FullscreenClipboard:
    return QStringLiteral("全屏剪贴板");
  case A::QuickFill:
    return QStringLiteral("粘贴栏");
  case A::Screenshot:
    return QStringLiteral("截图");
  case A::Note:
    return QStringLiteral("便笺");
  case A::Lock:
    return QStringLiteral("锁定");
  case A::Summon:
    return QStringLiteral("呼唤Olvu");
  case A::Settings:
    return QStringLiteral("偏好设置");
  case A::Quit:
    return QStringLiteral("退出Olvu");
  case A::HideThirtyMinutes:
    return QStringLiteral("30分钟");
  case A::HideOneHour:
    return QStringLiteral("1小时");
  case A::HideFiveHours:
    return QStringLiteral("5小时");
  case A::HideUntilTomorrow:
    return QStringLiteral("明天见");
  }
  // Reached only by a value outside the enum; with no default case, the compiler can warn about an
  // action left without a title.
  return {};
}

std::optional<QString> defaultShortcutLabel(DesktopPetContextMenuAction action) {
  switch (action) {
  case A::FullscreenClipboard:
    return QStringLiteral("⌥F");
  case A::QuickFill:
    return QStringLiteral("⌥D");
  case A::Screenshot:
    return QStringLiteral("⌥C");
  case A::Note:
    return QStringLiteral("⌥N");
  case A::Lock:
    return QStringLiteral("⌘⇧L");
  // No built-in shortcut: make() shows "—" if its callback passes this on.
  default:
    return std::nullopt;
  }
}

// The callbacks are called without a check, so none may be empty. Titles and shortcut labels are
// read once, here; later changes need a new menu.
QMenu* make(const std::function<std::optional<QString>(DesktopPetContextMenuAction)>& shortcuts,
            const std::function<void(DesktopPetContextMenuAction)>& chosen,
            const std::function<QString(const QString&)>& localized, QWidget* parent) {
  auto* menu = new QMenu(parent);
  // popup() returns while the menu is still open, so closing has to free it; rows and submenu go
  // with it.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (A action :
       {A::FullscreenClipboard, A::QuickFill, A::Screenshot, A::Note, A::Lock, A::Settings}) {
    const QString text = localized(title(action));
    auto* item = new QWidgetAction(menu);
    item->setText(text);
    item->setDefaultWidget(
        new ShortcutRow(text, shortcuts(action).value_or(QStringLiteral("—")), menu));
    // `chosen` is captured by copy because the caller's reference may be gone by the time the user
    // clicks.
    QObject::connect(item, &QAction::triggered, menu, [chosen, action] { chosen(action); });
    menu->addAction(item);
  }
  QMenu* hide = menu->addMenu(localized(QStringLiteral("隐藏桌宠")));
  for (A action : {A::HideThirtyMinutes, A::HideOneHour, A::HideFiveHours, A::HideUntilTomorrow})
    QObject::connect(hide->addAction(localized(title(action))), &QAction::triggered, menu,
                     [chosen, action] { chosen(action); });
  return menu;
}

} // namespace DesktopPetContextMenu

} // namespace olvu
