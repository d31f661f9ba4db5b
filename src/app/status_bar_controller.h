#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class AppModel;
class HotKeyTargets;

// What the status menu's entries do beyond the hot-key targets.
struct StatusMenuCommands {
  // "呼唤Olvu": brings the desktop pet back at its default place.
  std::function<void()> summonDesktopPet;
  // "偏好设置": the settings window on its general page.
  std::function<void()> openPreferences;
  // "退出": the panel's quit confirmation where there is a panel, else the quit itself.
  std::function<void()> quit;
};

// Olvu's permanent presence on the desktop: a tray icon (StatusNotifierItem where the desktop
// hosts one, XEmbed otherwise). A left click opens or closes the QuickPaste panel; a right
// click, or a left click with Ctrl held, opens the menu, built afresh at each opening in the
// interface language. Without a tray host nothing shows and the app stays reachable through
// its hot keys and a second launch. GUI thread.
class StatusBarController final : public QObject {
  Q_OBJECT
public:
  // The model is held weakly: once it is gone the texts come from the stored language, the
  // shortcuts from their defaults, and the entries do nothing.
  StatusBarController(AppModel* model, HotKeyTargets* targets, StatusMenuCommands commands,
                      QObject* parent = nullptr);
  ~StatusBarController() override;

  bool isVisibleInTray() const;
  QString toolTip() const;
  void setToolTip(const QString& text);
  // The icon follows the panel's tone: dark glyphs on a light panel, light ones on a dark.
  void setDarkTone(bool dark);

  // A click on the icon: the menu for a right click or a Ctrl-click, else the panel.
  void handleClick(QSystemTrayIcon::ActivationReason reason, Qt::KeyboardModifiers modifiers);
  // Builds the menu and opens it at `at` (the pointer when empty).
  void presentContextMenu(std::optional<QPoint> at = std::nullopt);
  // The six entries and a separator, titled in the interface language; the caller owns it.
  std::unique_ptr<QMenu> makeContextMenu();
  // The open menu (none when closed).
  QMenu* openMenu() const { return openMenu_; }

  // The keys shown beside an entry, as the desktop names them ("Ctrl+Alt+D", "Super+Shift+V"):
  // the stored global shortcut label, or the fallback when there is no label or it does not
  // parse; empty when neither names a key.
  static QString shortcutText(const std::optional<QString>& label, const QString& fallback);
  // The monochrome glyph, tinted for the panel's tone.
  static QIcon makeStatusBarImage(bool dark);

Q_SIGNALS:
  void contextMenuOpened();

private:
  QString text(const char* key) const;
  void openQuickFill();

  QPointer<AppModel> model_;
  HotKeyTargets* targets_;
  StatusMenuCommands commands_;
  QSystemTrayIcon* icon_ = nullptr;
  QPointer<QMenu> openMenu_;
};

} // namespace olvu
