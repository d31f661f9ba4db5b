#include "features/share/item_share_picker.h"

#include "foundation/clock.h"
#include "foundation/worker_pool.h"
#include "platform/desktop_exec.h"
#include "platform/desktop_file_index.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/panel/quick_paste_panel.h"
#include "quickpaste/panel/quick_paste_panel_window_controller.h"
#include "ui/callback_menu_item.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <array>
#include <memory>

namespace olvu {
namespace {

constexpr std::chrono::milliseconds kMenuCloseGrace{350};
constexpr qint64 kShareKeepSeconds = 90;

} // namespace

ItemSharePicker::ItemSharePicker(Host host, Clock& clock, QObject* parent)
    : QObject(parent), host_(std::move(host)), clock_(clock) {}

void ItemSharePicker::showSharePicker(const ClipboardItem& item) {
  if (item.contentType() != ClipboardContentType::Image) {
    presentSharePicker(item, std::nullopt);
    return;
  }
  // An image goes as its PNG copy, written on a worker when there is none yet.
  MaterializedImageFiles& files = host_.imageFiles();
  if (const std::optional<QString> path = files.existingPath(item)) {
    presentSharePicker(item, path);
    return;
  }
  files.prewarm(item);
  if (!files.isWriting(item.id)) {
    presentSharePicker(item, std::nullopt);
    return;
  }
  auto waits = std::make_shared<std::array<QMetaObject::Connection, 2>>();
  const auto finish = [this, item, waits](const std::optional<QString>& path) {
    for (const QMetaObject::Connection& wait : *waits)
      disconnect(wait);
    presentSharePicker(item, path);
  };
  (*waits)[0] = connect(&files, &MaterializedImageFiles::written, this,
                        [id = item.id, finish](const QUuid& written, const QString& path) {
                          if (written == id) finish(path);
                        });
  (*waits)[1] = connect(&files, &MaterializedImageFiles::writeFailed, this,
                        [id = item.id, finish](const QUuid& failed) {
                          if (failed == id) finish(std::nullopt);
                        });
}

void ItemSharePicker::presentSharePicker(const ClipboardItem& item,
                                         const std::optional<QString>& imageFile) {
  const SharePayload payload = SharePayload::forItem(item, imageFile);
  const auto localized = [this](const QString& source) { return host_.localized(source); };
  if (payload.kind == SharePayload::Kind::None) {
    if (item.contentType() == ClipboardContentType::Image)
      host_.showBanner(localized(QStringLiteral("图片不存在，无法分享")));
    else if (item.contentType() == ClipboardContentType::File)
      host_.showBanner(localized(QStringLiteral("文件不存在，无法分享")));
    else
      QApplication::beep();
    return;
  }
  // The receiving application reads the copy after the menu closed: the daily cleanup
  // leaves it for the share's time.
  if (imageFile) host_.imageFiles().keepUntil(*imageFile, clock_.now().addSecs(kShareKeepSeconds));
  sharePayload(payload);
}

void ItemSharePicker::sharePayload(const SharePayload& payload) {
  const QPoint at = QCursor::pos();
  const QString mailTitle = host_.localized(QStringLiteral("邮件"));
  // Reading the desktop files is file work: a worker does it, the menu opens when it is done.
  workerPool().submit(
      [payload, mailTitle] {
        return shareMenuEntries(
            payload, mailTitle, DesktopFileIndex::scan(DesktopFileIndex::applicationDirectories()),
            !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty(),
            !QStandardPaths::findExecutable(QLatin1String(kDesktopTerminalEmulator)).isEmpty());
      },
      this, [this, at](const QList<ShareMenuEntry>& entries) { openShareMenu(entries, at); });
}

void ItemSharePicker::openShareMenu(const QList<ShareMenuEntry>& entries, const QPoint& at) {
  if (entries.isEmpty()) {
    // Nothing installed takes it: said, rather than a menu of one entry that does nothing.
    host_.showBanner(host_.localized(QStringLiteral("没有可用于分享的应用程序")));
    return;
  }
  QPointer<QuickPastePanelWindowController> window = host_.window ? host_.window() : nullptr;
  QWidget* parent = window ? window->panel() : nullptr;
  auto* menu = new QMenu(parent);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  auto chosen = std::make_shared<bool>(false);
  for (const ShareMenuEntry& entry : entries) {
    menu->addAction(new CallbackMenuItem(
        entry.title,
        [entry, chosen] {
          *chosen = true;
          QProcess::startDetached(entry.program, entry.arguments);
        },
        menu));
  }
  // A popup menu lies above every managed window; the panel stops staying on top while it is
  // open, so the chosen application's window can come above it (the next show raises the
  // panel again). Its closing click must not dismiss the panel.
  if (window) {
    window->setLevel(QuickPasteWindowLevel::Normal);
    window->beginContextMenuInteraction();
  }
  connect(menu, &QMenu::aboutToHide, this, [window, chosen] {
    if (!window) return;
    window->endContextMenuInteraction(kMenuCloseGrace);
    // Closed without a choice: the panel is the user's window in front again.
    if (!*chosen) window->setLevel(QuickPasteWindowLevel::Above);
  });
  menu->popup(parent ? shareMenuPosition(at, parent->geometry()) : at);
}

} // namespace olvu
