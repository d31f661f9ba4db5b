#pragma once

#include <QObject>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace olvu {

// The status item: a tray icon with the status menu. Without a tray host the icon is not
// shown, and the app stays reachable through hot keys and a second launch.
class StatusItem : public QObject {
  Q_OBJECT
public:
  explicit StatusItem(QObject* parent = nullptr);
  ~StatusItem() override;

  bool isVisibleInTray() const;
  QString toolTip() const;
  void setToolTip(const QString& text);
  QMenu* menu() const { return menu_.get(); }

Q_SIGNALS:
  void quitRequested();

private:
  std::unique_ptr<QMenu> menu_;
  QSystemTrayIcon* icon_ = nullptr;
};

} // namespace olvu
