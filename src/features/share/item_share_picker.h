#pragma once

#include "model/clipboard_item.h"
#include "quickpaste/commands/share_menu.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

namespace olvu {

class Clock;
class MaterializedImageFiles;
class QuickPastePanelWindowController;

// Sharing an item from the QuickPaste panel: Linux has no share picker, so a menu at the
// pointer offers the mail composer and the applications that open the item. An image goes as
// its PNG copy, written on a worker when there is none yet. GUI thread.
class ItemSharePicker final : public QObject {
  Q_OBJECT
public:
  struct Host {
    // A source text in the interface language.
    std::function<QString(const QString&)> localized;
    // The panel's banner.
    std::function<void(const QString&)> showBanner;
    // The PNG copies of image items (made on first use).
    std::function<MaterializedImageFiles&()> imageFiles;
    // The panel's window once built; none: the menu has no parent.
    std::function<QuickPastePanelWindowController*()> window;
  };

  ItemSharePicker(Host host, Clock& clock, QObject* parent = nullptr);

  // The share menu of an item at the pointer; a missing image or file says so instead.
  void showSharePicker(const ClipboardItem& item);
  // The share menu of a payload at the pointer (the about page's recommendation, too).
  void sharePayload(const SharePayload& payload);

private:
  // The share menu once an image's PNG copy is known (none: no copy could be made).
  void presentSharePicker(const ClipboardItem& item, const std::optional<QString>& imageFile);
  void openShareMenu(const QList<ShareMenuEntry>& entries, const QPoint& at);

  Host host_;
  Clock& clock_;
};

} // namespace olvu
