#pragma once

#include "platform/login_item_service.h"

#include <QString>

namespace olvu {

// Launch at login the freedesktop way: a desktop file in
// `$XDG_CONFIG_HOME/autostart` named after Olvu's desktop-file id. The desktop starts every
// such file at login, so there is never an approval to wait for.
class XdgAutostartLoginItem final : public LoginItemService {
public:
  // `configHome`: the XDG config folder (empty: $XDG_CONFIG_HOME, else ~/.config);
  // `executable`: the program the entry starts (empty: this process's executable).
  explicit XdgAutostartLoginItem(QString configHome = {}, QString executable = {});

  LoginItemState state() const override;
  std::expected<void, Error> registerItem() override;
  std::expected<void, Error> unregisterItem() override;
  // Opens the autostart folder in the file manager (made first if missing).
  void openLoginItemsSettings() override;

  QString autostartFolder() const;
  QString entryPath() const;
  // The file's text for `executable`.
  static QByteArray entryText(const QString& executable);

private:
  QString configHome_;
  QString executable_;
};

} // namespace olvu
