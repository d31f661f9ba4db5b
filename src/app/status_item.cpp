/*
 * Builds a tray icon whose context menu holds a single quit entry; choosing it only emits
 * quitRequested, so ending the app is left to whoever is connected.
 */
#include "app/status_item.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace olvu {

StatusItem::StatusItem(QObject* parent) : QObject(parent), menu_(std::make_unique<QMenu>()) {
  QAction* quit = menu_->addAction(QStringLiteral("退出"));
  quit->setObjectName(QStringLiteral("status-menu-quit"));
  connect(quit, &QAction::triggered, this, &StatusItem::quitRequested);

  icon_ = new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/olvu.svg")), this);
  icon_->setToolTip(QStringLiteral("Olvu"));
  // The tray icon does not take ownership of the menu, so menu_ has to keep it alive.
  icon_->setContextMenu(menu_.get());
  if (QSystemTrayIcon::isSystemTrayAvailable()) icon_->show();
}

StatusItem::~StatusItem() = default;

bool StatusItem::isVisibleInTray() const {
  return icon_ && icon_->isVisible();
}

QString StatusItem::toolTip() const {
  return icon_->toolTip();
}

void StatusItem::setToolTip(const QString& text) {
  icon_->setToolTip(text);
}

} // namespace olvu
