#include "settings/shell/settings_shortcut_tooltip.h"

#include "ui/toolbar_hint_tooltip.h"
#include "ui/toolbar_hover_intent.h"

#include <QPointer>
#include <QWidget>

namespace olvu {

ToolbarHintTooltip* installSettingsShortcutTooltip(QWidget& anchor, const QString& title,
                                                   Clock& clock) {
  auto* bubble = new ToolbarHintTooltip(anchor.window());
  bubble->setObjectName(QStringLiteral("settings-shortcut-tooltip"));
  bubble->setText(title);
  ToolbarHintTooltip::Style style;
  style.maxWidth = 220;
  style.lineLimit = 2;
  style.textAlignment = Qt::AlignLeft;
  bubble->setStyle(style);
  bubble->hide();
  QObject::connect(&anchor, &QObject::destroyed, bubble, &QObject::deleteLater);
  QPointer<QWidget> target(&anchor);
  new ToolbarHoverIntent(
      anchor, clock, std::chrono::milliseconds(1000), [target, bubble, title](bool inside) {
        if (!target || !inside || title.isEmpty()) {
          bubble->hide();
          return;
        }
        // The rows make their buttons before placing them in the window: the bubble moves
        // into the window it shows in, else the button's own 28 pt would clip it away.
        if (bubble->parentWidget() != target->window()) bubble->setParent(target->window());
        const QSize size = bubble->sizeHint();
        const QPoint corner =
            target->mapTo(target->window(), QPoint(target->width(), target->height() + 8));
        bubble->setGeometry(corner.x() - size.width(), corner.y(), size.width(), size.height());
        bubble->raise();
        bubble->show();
      });
  return bubble;
}

} // namespace olvu
