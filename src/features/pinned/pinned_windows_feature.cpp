#include "features/pinned/pinned_windows_feature.h"

#include "features/pinned/pinned_quick_paste_item_view.h"
#include "foundation/app_localization.h"
#include "foundation/worker_pool.h"
#include "lifecycle/app_context.h"
#include "ui/file_dialog_start_folder.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace olvu {
namespace {

QString localized(const QString& key) {
  return AppLocalization::currentString(key);
}

// The folder a pinned picture is saved into, asked each time, starting in Downloads; a dialog
// of the pinned window that asked, so the window manager keeps it (and the boxes it opens)
// over that window, which stays above others.
std::optional<QString> chooseDownloadFolder(QWidget* asking) {
  QFileDialog dialog(
      asking, localized(QStringLiteral("选择下载目录")),
      fileDialogStartFolder(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::Accept, localized(QStringLiteral("下载")));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

} // namespace

PinnedWindowsFeature::PinnedWindowsFeature(PanelWindowSystem* windows, QObject* parent)
    : QObject(parent), windows_(windows) {}

PinnedWindowsFeature::~PinnedWindowsFeature() = default;

void PinnedWindowsFeature::created(AppContext& context) {
  app_ = &context;
  if (!windows_ || !context.screens() || !hooks_.makeItemContent) return;
  PinnedImageControllerHost host = sharedHost(*windows_);
  host.pasteTargetApplicationProvider = hooks_.pasteTarget;
  host.pasteCurrentClipboardHandler = [app =
                                           app_](const std::optional<RunningApplication>& target) {
    return app->pasteCurrentClipboard(target);
  };
  host.onDidWriteOwnPasteboardContent = hooks_.noteOwnPasteboardWrite;
  host.makeItemContent = hooks_.makeItemContent;
  panel_ = std::make_unique<PinnedImageController>(std::move(host));
  followAppLock(*panel_);
}

void PinnedWindowsFeature::shuttingDown(AppContext&) {
  // The item windows reach the panel around them, which goes with the app.
  panel_.reset();
}

void PinnedWindowsFeature::pinItem(const ClipboardItem& item, const std::optional<QRectF>& frame) {
  if (panel_) panel_->pin(item, frame);
}

void PinnedWindowsFeature::pinImage(const QImage& image, const QSize& pixelSize,
                                    const QByteArray& pngData, const std::optional<QRectF>& frame,
                                    const std::optional<PinnedImageDownloadPayload>& payload) {
  if (panel_) panel_->pin(image, pixelSize, pngData, frame, payload, std::nullopt);
}

std::unique_ptr<PinnedImageController>
PinnedWindowsFeature::makeController(PanelWindowSystem& windows) {
  auto controller = std::make_unique<PinnedImageController>(sharedHost(windows));
  followAppLock(*controller);
  return controller;
}

// What every controller shares: screens, clock, pasteboard and pool, the download folder
// dialog, the texts and the lock. Pasting is the owner's to add.
PinnedImageControllerHost PinnedWindowsFeature::sharedHost(PanelWindowSystem& windows) {
  AppContext* app = app_;
  PinnedImageControllerHost host{*app->screens(), windows, app->clock()};
  host.pasteboard = app->pasteboard();
  host.pool = &workerPool();
  host.frontmostApplication = [app] { return app->workspace().frontmostApplication(); };
  host.ownBundleId = app->ownBundleId();
  host.beep = [] { QApplication::beep(); };
  host.chooseDownloadFolder = chooseDownloadFolder;
  host.localized = localized;
  host.isLocked = [app] { return app->settings().quickPasteLockArmed(); };
  host.showLockedToast = [this] {
    if (hooks_.showLockedToast) hooks_.showLockedToast();
  };
  return host;
}

// Keeps `controller` covered while the app lock is armed.
void PinnedWindowsFeature::followAppLock(PinnedImageController& controller) {
  Published<bool>& armed = app_->settings().quickPasteLockArmed;
  controller.setLocked(armed());
  QPointer<PinnedImageController> target(&controller);
  armed.observe(&controller, [target, &armed] {
    if (target) target->setLocked(armed());
  });
}

} // namespace olvu
