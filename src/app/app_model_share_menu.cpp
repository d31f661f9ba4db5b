// Sharing an item from the QuickPaste panel: Linux has no share picker, so a menu at the
// pointer offers the mail composer and the applications that open the item.
#include "app/app_model_panel.h"

#include "app/app_model.h"
#include "foundation/app_localization.h"
#include "foundation/worker_pool.h"
#include "platform/desktop_file_index.h"
#include "quickpaste/commands/share_menu.h"
#include "quickpaste/panel/quick_paste_panel.h"
#include "quickpaste/panel/quick_paste_panel_window_controller.h"
#include "ui/callback_menu_item.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QProcess>

#include <algorithm>

namespace olvu {
namespace {

// The menu stays clear of the pointer's own pixel, inside the panel.
constexpr int kMenuInset = 12;
constexpr std::chrono::milliseconds kMenuCloseGrace{350};

} // namespace

void AppModelPanel::showSharePicker(const ClipboardItem& item) {
  const SharePayload payload = SharePayload::forItem(item, std::nullopt);
  const auto localized = [this](const QString& source) {
    return AppLocalization::string(source, model_.interfaceLanguagePreference());
  };
  if (payload.kind == SharePayload::Kind::None) {
    if (item.contentType() == ClipboardContentType::Image)
      messages_.showBanner(localized(QStringLiteral("图片不存在，无法分享")));
    else if (item.contentType() == ClipboardContentType::File)
      messages_.showBanner(localized(QStringLiteral("文件不存在，无法分享")));
    else
      QApplication::beep();
    return;
  }
  const QPoint at = QCursor::pos();
  const QString mailTitle = localized(QStringLiteral("邮件"));
  // Reading the desktop files is file work: a worker does it, the menu opens when it is done.
  workerPool().submit(
      [payload, mailTitle] {
        return shareMenuEntries(payload, mailTitle,
                                DesktopFileIndex::scan(DesktopFileIndex::applicationDirectories()));
      },
      this, [this, at](const QList<ShareMenuEntry>& entries) { openShareMenu(entries, at); });
}

void AppModelPanel::openShareMenu(const QList<ShareMenuEntry>& entries, const QPoint& at) {
  if (entries.isEmpty()) {
    QApplication::beep();
    return;
  }
  QPointer<QuickPastePanelWindowController> window = windowController();
  QWidget* parent = window ? window->panel() : nullptr;
  auto* menu = new QMenu(parent);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const ShareMenuEntry& entry : entries) {
    menu->addAction(new CallbackMenuItem(
        entry.title,
        [entry, window] {
          // The chosen application's window must be able to come above the panel; the next
          // show raises the panel again.
          if (window) window->setLevel(QuickPasteWindowLevel::Normal);
          QProcess::startDetached(entry.program, entry.arguments);
        },
        menu));
  }
  // A popup menu lies above every managed window, the stay-on-top panel too; its closing
  // click must not dismiss the panel.
  if (window) window->beginContextMenuInteraction();
  connect(menu, &QMenu::aboutToHide, this, [window] {
    if (window) window->endContextMenuInteraction(kMenuCloseGrace);
  });
  QPoint position = at;
  if (parent) {
    const QRect inside =
        parent->frameGeometry().adjusted(kMenuInset, kMenuInset, -kMenuInset, -kMenuInset);
    position = QPoint(std::clamp(at.x(), inside.left(), std::max(inside.left(), inside.right())),
                      std::clamp(at.y(), inside.top(), std::max(inside.top(), inside.bottom())));
  }
  menu->popup(position);
}

} // namespace olvu
