/*
 * Serves the requests that reach past the panel to other windows: settings, the standalone file
 * search, modal dialogs and pinned items. Opening settings takes the panels down first and posts
 * the request from a timer kept as a member, so the posting happens after the call returns. The
 * pinned windows are served through hooks installed once; their content is built with the shared
 * preview setup, and their paste and close actions are put in here. Those hooks and actions hold
 * this object by raw pointer, so it must live as long as they can be called.
 */
#include "app/quick_paste_panel_side_windows.h"

#include "app/app_model.h"
#include "app/paste_automation.h"
#include "app/quick_paste_card_item_edits.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/quick_paste_preview_services.h"
#include "features/applications/applications_feature.h"
#include "features/applications/file_search_installer.h"
#include "features/applications/frontmost_application_tracker.h"
#include "features/filesearch/file_search_panel_controller.h"
#include "features/history/clipboard_history_feature.h"
#include "features/pinned/pinned_quick_paste_item_view.h"
#include "features/pinned/pinned_windows_feature.h"
#include "features/stack/stack_feature.h"
#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "foundation/notification_center.h"
#include "quickpaste/commands/paste_automation_gate.h"
#include "ui/qt_modal_dialogs.h"

namespace olvu {

namespace {

// Long enough for the panels to be gone before the settings window comes up.
constexpr std::chrono::milliseconds kOpenSettingsDelay(80);
// Kept in source form and localised where they are shown, so the wording follows the language in
// use at that moment.
const QString kPinnedLockedText = QStringLiteral("请先解锁后继续使用 Olvu。");
const QString kPinnedPasteFailedText = QStringLiteral("粘贴失败");

} // namespace

QuickPastePanelSideWindows::QuickPastePanelSideWindows(AppModel& model,
                                                       QuickPastePanelAssembly& panel)
    : model_(model), panel_(panel) {}

// Defined here because the header only forward-declares Timer and ModalDialogs, and the unique_ptr
// members need the complete types to delete them.
QuickPastePanelSideWindows::~QuickPastePanelSideWindows() = default;

// Qt's dialogs are made on the first call, so a set installed earlier means they are never built.
// The reference dies when setModalDialogs replaces the object: fetch it anew rather than keep it.
ModalDialogs& QuickPastePanelSideWindows::modalDialogs() {
  if (!modalDialogs_) modalDialogs_ = std::make_unique<QtModalDialogs>();
  return *modalDialogs_;
}

void QuickPastePanelSideWindows::setModalDialogs(std::unique_ptr<ModalDialogs> dialogs) {
  modalDialogs_ = std::move(dialogs);
}

void QuickPastePanelSideWindows::openSettingsWindow(const QString& destination) {
  // The check comes before any change, so a refused request leaves no pending page behind and has
  // to be made again after unlocking.
  if (model_.quickPasteLockArmed()) {
    panel_.showPanel();
    Q_EMIT model_.events().quickPasteStatusToastRequested(
        model_.localizedString(QStringLiteral("请先解锁")), true);
    return;
  }
  Q_EMIT model_.events().settingsWindowPresentationChanged(true);
  // The page travels twice, in this model value and in the notification posted below, so both must
  // name the same destination.
  model_.pendingSettingsNavigationDestinationRawValue.set(destination);
  panel_.hidePanel(QStringLiteral("open-settings"));
  // Hiding the stack panel re-arms its Control trigger and lets go of loaded items later.
  model_.feature<StackFeature>()->hideStackPanel();
  // A second request before the first posted replaces it: one window, the latest page.
  openSettingsTimer_ = model_.clock().createTimer(Timer::Mode::SingleShot, [destination] {
    NotificationCenter::defaultCenter().post(Notifications::kOpenSettings, {},
                                             {{QStringLiteral("destination"), destination}});
  });
  openSettingsTimer_->start(kOpenSettingsDelay);
}

void QuickPastePanelSideWindows::hideFileSearchWindow() {
  FileSearchInstaller* search = model_.applications().fileSearch();
  FileSearchPanelController* panel = search ? search->existingFileSearchPanelController() : nullptr;
  // The flag and the real window can disagree, so either one is enough to go on. With no installer
  // or controller the flag alone decides, and it is still cleared.
  const bool shown = panel && panel->panel().isVisible();
  if (!model_.isFileSearchWindowVisible() && !shown) return;
  model_.isFileSearchWindowVisible.set(false);
  if (panel) panel->hide();
}

void QuickPastePanelSideWindows::installPinnedWindows() {
  auto* pinned = model_.feature<PinnedWindowsFeature>();
  if (!pinned) return;
  AppModel* m = &model_;
  // Most hooks capture the model alone; makeItemContent captures this object, because the view it
  // builds pastes through pastePinnedItem.
  pinned->setAppHooks(
      {.showLockedToast =
           [m] {
             Q_EMIT m->events().quickPasteStatusToastRequested(
                 AppLocalization::currentString(kPinnedLockedText), true);
           },
       .pasteTarget = [m] { return m->frontmost().resolvePasteTargetApplication(); },
       .noteOwnPasteboardWrite = [m](int count) { m->noteOwnPasteboardWrite(count); },
       .makeItemContent =
           [this](const ClipboardItem& item, std::function<void()> close) {
             return makePinnedItemView(item, std::move(close));
           }});
}

// Pasted as plain text from the item read whole; a paste that lands keeps capture from
// recording it again for 2 s. A text that fails says so plainly (no file is involved).
void QuickPastePanelSideWindows::pastePinnedItem(const ClipboardItem& item) {
  panel_.whenItemIsRead(item.id, nullptr, true, [this](const ClipboardItem& stored) {
    PasteAutomationGate* gate = model_.pasteAutomation().gate();
    // Without a gate the paste counts as Failed, so the user gets the toast instead of silence.
    const QuickPasteAutomationResult result =
        gate ? gate->pasteItem(stored, PasteFormat::PlainText) : QuickPasteAutomationResult::Failed;
    // Copied is treated like Pasted here. A result that is none of the three named ones passes
    // with neither suppression nor toast.
    if (result == QuickPasteAutomationResult::Pasted ||
        result == QuickPasteAutomationResult::Copied)
      model_.history().suppressCaptureOfContentHash(stored.contentHash);
    if (result == QuickPasteAutomationResult::Failed)
      panel_.messages().showToast(AppLocalization::currentString(kPinnedPasteFailedText), true);
  });
}

PinnedQuickPasteItemView*
QuickPastePanelSideWindows::makePinnedItemView(const ClipboardItem& item,
                                               std::function<void()> close) {
  // The shared actions bring copy, save, download and reveal; paste and close are missing from
  // them and are filled in below.
  QuickPastePreviewActions actions =
      QuickPastePreviewSetup::itemActions(model_, panel_, panel_.editing());
  actions.onPaste = [this](const ClipboardItem& shown) { pastePinnedItem(shown); };
  actions.onClose = std::move(close);
  QuickPastePreviewInputs inputs;
  QuickPastePreviewSetup::dressInputs(model_, inputs);
  // Used without a null check because this runs only from the hook, and installPinnedWindows sets
  // that hook only when the feature exists.
  auto* pinned = model_.feature<PinnedWindowsFeature>();
  auto* view = new PinnedQuickPasteItemView(
      item, QuickPastePreviewSetup::services(model_), std::move(actions), inputs,
      pinned->panelPins()->layout(), *model_.screens(),
      [](const QString& key) { return AppLocalization::currentString(key); });
  view->setPreviewLocale(model_.interfaceLocale());
  return view;
}

} // namespace olvu
