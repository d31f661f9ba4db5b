#pragma once

#include "features/stack/stack_key_map.h"
#include "features/stack/stack_list.h"
#include "features/stack/stack_state.h"
#include "quickpaste/commands/paste_format.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

namespace olvu {

// The stack panel's window as the commands drive it (StackPanelController).
class StackPanelWindowPort {
public:
  virtual ~StackPanelWindowPort() = default;
  virtual bool isPanelVisible() const = 0;
  // Places the panel the first time (and again when its place lies on no screen), maps it
  // above other windows and gives it the keyboard; `userTime` is the summoning input's time.
  virtual void present(quint32 userTime) = 0;
  // Unmaps it and stops its key and input monitors.
  virtual void dismiss() = 0;
};

// Every operation of the stack: opening and closing the panel, seeding, editing the list,
// the selection, pasting and the key map. The list (StackList) and the published state
// (StackState) are the app's; the panel window arrives later, once the warm-up built it.
// GUI thread.
class StackPanelCommands final : public QObject {
  Q_OBJECT
public:
  static constexpr int kSeedCount = 20;
  static constexpr std::chrono::milliseconds kReleaseDelay{2000};

  struct Host {
    // The QuickPaste lock is armed: the history stays out of sight.
    std::function<bool()> lockArmed;
    // The panel's lock notice, shown instead of the history.
    std::function<void()> showLockNotice;
    // The newest live items, newest first.
    std::function<std::vector<StoredClipboardItem>(int limit)> recentItems;
    // Remembers the application in front as the paste target, unless it is Olvu.
    std::function<void()> refreshPasteTarget;
    // Pastes a stored item into the paste target (the app's paste gate).
    std::function<void(const ClipboardItem& item, PasteFormat format)> paste;
    std::function<void(const QString& reason)> hideQuickPastePanel;
    // The loaded QuickPaste pages: kept while the panel is open, released when idle after.
    std::function<void()> cancelLoadedItemsRelease;
    std::function<void(std::chrono::milliseconds delay)> scheduleLoadedItemsRelease;
  };

  StackPanelCommands(StackList& list, StackState& state, Host host, QObject* parent = nullptr);

  void setWindow(StackPanelWindowPort* window) { window_ = window; }
  StackPanelWindowPort* window() const { return window_; }
  StackList& list() const { return list_; }
  const StackPanelControlPasteTriggerState& trigger() const { return trigger_; }

  // Opens the panel, seeded afresh when it was hidden; refused (with the lock notice) while
  // the lock is armed. Nothing happens before the window exists.
  void show(quint32 userTime = 0);
  // The one close sequence of every close path.
  void hide();
  // The hot key, the status menu, the tool strip and the pet menu: closes a visible panel,
  // else hides the QuickPaste panel and opens this one. Nothing before the window exists.
  void toggle(quint32 userTime = 0);

  void seed();
  void clear() { list_.clear(); }
  void remove(const QUuid& itemID) { list_.remove(itemID); }
  void move(const QUuid& itemID, int insertionIndex) { list_.move(itemID, insertionIndex); }
  void select(int index) { list_.setSelectedIndex(index); }
  void moveSelection(int step) { list_.moveSelection(step); }
  // Pastes the selected row's item as the store holds it now; a row whose item is gone
  // leaves the list and nothing is pasted.
  void pasteSelected(PasteFormat format);

  // Runs the key map and applies its action; true consumes a window event.
  bool handleKeyEvent(const StackKeyEvent& event);

private:
  // Shows the lock notice while the lock is armed.
  bool refusedByLock();

  StackList& list_;
  StackState& state_;
  Host host_;
  StackPanelWindowPort* window_ = nullptr;
  StackPanelControlPasteTriggerState trigger_;
};

} // namespace olvu
