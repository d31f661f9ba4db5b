/*
 * Carries out the stack panel's operations by calling the list, the published state, the window
 * port and the host's callbacks. Showing and toggling do nothing until a window is set, and an
 * armed lock stops them before anything is opened. Every host callback is tested before use, so an
 * unset one skips its step. The key map's trigger state is kept between events and cleared when
 * the panel opens from hidden or closes.
 */
#include "features/stack/stack_panel_commands.h"

namespace olvu {

StackPanelCommands::StackPanelCommands(StackList& list, StackState& state, Host host,
                                       QObject* parent)
    : QObject(parent), list_(list), state_(state), host_(std::move(host)) {}

void StackPanelCommands::show(quint32 userTime) {
  if (!window_ || refusedByLock()) return;
  if (host_.cancelLoadedItemsRelease) host_.cancelLoadedItemsRelease();
  // Showing a panel that is already visible keeps its rows, paste target and trigger state, and
  // only presents it again.
  if (!window_->isPanelVisible()) {
    // The application in front is the paste target; the panel takes the focus next.
    if (host_.refreshPasteTarget) host_.refreshPasteTarget();
    seed();
    trigger_.reset();
  }
  state_.panelVisible.set(true);
  window_->present(userTime);
}

void StackPanelCommands::hide() {
  state_.panelVisible.set(false);
  trigger_.reset();
  if (window_) window_->dismiss();
  if (host_.scheduleLoadedItemsRelease) host_.scheduleLoadedItemsRelease(kReleaseDelay);
}

void StackPanelCommands::toggle(quint32 userTime) {
  if (!window_) return;
  if (window_->isPanelVisible()) {
    hide();
    return;
  }
  // Tested before the QuickPaste panel is hidden, so a refused toggle leaves that panel as it was.
  if (refusedByLock()) return;
  if (host_.hideQuickPastePanel) host_.hideQuickPastePanel(QStringLiteral("unspecified"));
  show(userTime);
}

bool StackPanelCommands::refusedByLock() {
  if (!host_.lockArmed || !host_.lockArmed()) return false;
  if (host_.showLockNotice) host_.showLockNotice();
  return true;
}

void StackPanelCommands::seed() {
  list_.seed(host_.recentItems ? host_.recentItems(kSeedCount)
                               : std::vector<StoredClipboardItem>{});
}

void StackPanelCommands::pasteSelected(PasteFormat format) {
  const std::optional<QUuid> id = list_.selectedID();
  if (!id) return;
  const std::optional<StoredClipboardItem> stored = list_.resolve(*id);
  if (!stored) {
    list_.reconcile();
    return;
  }
  if (host_.paste) host_.paste(**stored, format);
}

bool StackPanelCommands::handleKeyEvent(const StackKeyEvent& event) {
  StackKeyOutcome outcome = handleStackKeyEvent(event, trigger_);
  // Stored before the action runs, because hide() resets the trigger; storing it afterwards would
  // bring the old state back.
  trigger_ = std::move(outcome.trigger);
  switch (outcome.action) {
  case StackKeyAction::None:
    break;
  case StackKeyAction::Paste:
    pasteSelected(PasteFormat::PlainText);
    break;
  case StackKeyAction::SelectPrevious:
    moveSelection(-1);
    break;
  case StackKeyAction::SelectNext:
    moveSelection(1);
    break;
  case StackKeyAction::Close:
    hide();
    break;
  }
  return outcome.handled;
}

} // namespace olvu
