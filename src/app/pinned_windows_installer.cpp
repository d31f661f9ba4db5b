/*
 * Connects the pinned-window controller to the running model. A shared host supplies screens,
 * clock, pasteboard, pool, texts and lock state; the installation then adds pasting and item views
 * to that host before moving it into the controller. Pinning calls go straight to the controller,
 * which calls back for a view of an item, and that view's paste action returns here to read the
 * stored item and send it through the paste gate. The lock state is applied once and then
 * followed.
 */
#include "app/pinned_windows_installer.h"

#include "app/app_model.h"
#include "app/clipboard_history_feature.h"
#include "app/frontmost_application_tracker.h"
#include "app/paste_automation.h"
#include "app/quick_paste_card_item_edits.h"
#include "app/quick_paste_data_feature.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/quick_paste_preview_services.h"
#include "features/pinned/pinned_image_controller.h"
#include "features/pinned/pinned_quick_paste_item_view.h"
#include "foundation/app_localization.h"
#include "foundation/worker_pool.h"
#include "quickpaste/commands/paste_automation_gate.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace olvu {
namespace {

// These texts double as localization keys. They stay untranslated here and go through localized()
// each time they are shown.
const QString kLockedText = QStringLiteral("请先解锁后继续使用 Olvu。");
const QString kPasteFailedText = QStringLiteral("粘贴失败");

QString localized(const QString& key) {
  return AppLocalization::currentString(key);
}

// The folder a pinned picture is saved into, asked each time, starting in Downloads.
std::optional<QString> chooseDownloadFolder() {
  QFileDialog dialog(nullptr, localized(QStringLiteral("选择下载目录")),
                     QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::Accept, localized(QStringLiteral("下载")));
  // exec() blocks until the dialog closes. Cancelling and accepting with nothing selected both
  // give nullopt, so the caller has one case for no folder.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

} // namespace

PinnedImageControllerHost pinnedImageHost(AppModel& model, PanelWindowSystem& windows) {
  // The host's callbacks keep this bare pointer, so the model must outlive the host and the
  // controller that takes it over.
  AppModel* m = &model;
  // The model must already have its screens, because the host is built from the object behind that
  // pointer.
  PinnedImageControllerHost host{*model.screens(), windows, model.clock()};
  host.pasteboard = model.pasteboard();
  host.pool = &workerPool();
  host.frontmostApplication = [m] { return m->workspace().frontmostApplication(); };
  host.ownBundleId = model.ownBundleId();
  host.beep = [] { QApplication::beep(); };
  host.chooseDownloadFolder = chooseDownloadFolder;
  host.localized = localized;
  host.isLocked = [m] { return m->quickPasteLockArmed(); };
  // The toast leaves as a signal of the model rather than through a panel, so this host also
  // serves an owner that has no panel assembly.
  host.showLockedToast = [m] {
    Q_EMIT m->quickPasteStatusToastRequested(localized(kLockedText), true);
  };
  return host;
}

void followAppLock(PinnedImageController& controller, AppModel& model, QObject* context) {
  // The current state is set directly, so a controller created while the app is already locked is
  // covered without waiting for a change.
  controller.setLocked(model.quickPasteLockArmed());
  // The observer belongs to the context, which may outlive the controller. The QPointer makes a
  // change arriving after the controller's end a no-op.
  QPointer<PinnedImageController> target(&controller);
  AppModel* m = &model;
  model.quickPasteLockArmed.observe(context, [target, m] {
    if (target) target->setLocked(m->quickPasteLockArmed());
  });
}

PinnedWindowsInstallation::PinnedWindowsInstallation(AppModel& model,
                                                     QuickPastePanelAssembly& panel,
                                                     PanelWindowSystem& windows)
    : model_(model), panel_(panel),
      editing_(std::make_unique<QuickPasteCardItemEditing>(model, &panel.messages())) {
  AppModel* m = &model;
  PinnedImageControllerHost host = pinnedImageHost(model, windows);
  // The target is resolved when a paste asks for it, so it reflects the application remembered at
  // that moment and not the one at construction.
  host.pasteTargetApplicationProvider = [m] {
    return m->frontmost().resolvePasteTargetApplication();
  };
  host.pasteCurrentClipboardHandler = [m](const std::optional<RunningApplication>& target) {
    // The gate is fetched per paste, and a missing gate reports false, the same as a paste that
    // failed.
    PasteAutomationGate* gate = m->pasteAutomation().gate();
    return gate && gate->pasteCurrentClipboard(target);
  };
  host.onDidWriteOwnPasteboardContent = [m](int count) { m->noteOwnPasteboardWrite(count); };
  // This callback reaches makeItemView, which reads controller_->layout(), so it may run only once
  // controller_ has been assigned below.
  host.makeItemContent = [this](const ClipboardItem& item, std::function<void()> close) {
    // The cast holds because makeItemView constructs exactly this type. Returning another widget
    // from it would break this line without a compile error.
    return static_cast<PinnedQuickPasteItemView*>(makeItemView(item, std::move(close)));
  };
  controller_ = std::make_unique<PinnedImageController>(std::move(host));
  followAppLock(*controller_, model, this);
}

// Defined here and not in the header, where the editing type is only forward-declared: unique_ptr
// needs the complete type to delete it.
PinnedWindowsInstallation::~PinnedWindowsInstallation() = default;

void PinnedWindowsInstallation::pinItem(const ClipboardItem& item,
                                        const std::optional<QRectF>& frame) {
  controller_->pin(item, frame);
}

void PinnedWindowsInstallation::pinImage(const QImage& image, const QSize& pixelSize,
                                         const QByteArray& pngData,
                                         const std::optional<QRectF>& frame,
                                         const std::optional<PinnedImageDownloadPayload>& payload) {
  controller_->pin(image, pixelSize, pngData, frame, payload, std::nullopt);
}

// Pasted as plain text from the item read whole; a paste that lands keeps capture from
// recording it again for 2 s. A text that fails says so plainly (no file is involved).
void PinnedWindowsInstallation::pasteItem(const ClipboardItem& item) {
  panel_.whenItemIsRead(item.id, nullptr, true, [this](const ClipboardItem& stored) {
    PasteAutomationGate* gate = model_.pasteAutomation().gate();
    // Without a gate the result is Failed, so the user gets the same toast as for a paste that did
    // not work.
    const QuickPasteAutomationResult result =
        gate ? gate->pasteItem(stored, PasteFormat::PlainText) : QuickPasteAutomationResult::Failed;
    // Copied is treated like Pasted: both hold back capture of the stored hash. Failed holds back
    // nothing and leads to the toast.
    if (result == QuickPasteAutomationResult::Pasted ||
        result == QuickPasteAutomationResult::Copied)
      model_.history().suppressCaptureOfContentHash(stored.contentHash);
    if (result == QuickPasteAutomationResult::Failed)
      panel_.messages().showToast(localized(kPasteFailedText), true);
  });
}

QWidget* PinnedWindowsInstallation::makeItemView(const ClipboardItem& item,
                                                 std::function<void()> close) {
  AppModel& model = model_;
  // The panel's shared actions come first, then paste and close are replaced. In the other order
  // the shared set would overwrite the pinned window's own handlers.
  QuickPastePreviewActions actions = QuickPastePreviewSetup::itemActions(model, panel_, *editing_);
  actions.onPaste = [this](const ClipboardItem& shown) { pasteItem(shown); };
  actions.onClose = std::move(close);
  QuickPastePreviewInputs inputs;
  // The inputs must be filled before the view is constructed from them below.
  QuickPastePreviewSetup::dressInputs(model, inputs);
  auto* view = new PinnedQuickPasteItemView(item, QuickPastePreviewSetup::services(model),
                                            std::move(actions), inputs, controller_->layout(),
                                            *model.screens(), localized);
  view->preview()->setLocale(model.interfaceLocale());
  return view;
}

} // namespace olvu
