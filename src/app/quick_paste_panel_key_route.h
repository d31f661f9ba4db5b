#pragma once

#include "model/hot_key_option.h"
#include "quickpaste/commands/quick_paste_key_map.h"

#include <QObject>

#include <functional>

namespace olvu {

class AppModel;
class QuickPasteDataFeature;
class QuickPastePanelAssembly;
class QuickPastePanelCardKeys;

// The panel's keyboard: the facts the key map decides on, as the model and the panel's focus
// hold them now, and the decided action run on the panel, its previews, the search, or
// handed to the card keys. GUI thread, a part of the panel's assembly.
class QuickPastePanelKeyRoute final {
public:
  QuickPastePanelKeyRoute(AppModel& model, QuickPasteDataFeature& data,
                          QuickPastePanelAssembly& panel, QuickPastePanelCardKeys& cards);

  // True when the event was consumed.
  bool handle(const HotKeyEvent& event);
  QuickPasteKeyMapState keyMapState() const;
  // Runs a decided key action; its own result for the actions that report one.
  bool perform(const QuickPasteKeyDecision& decision);
  // `handle` while the key pressed at `serverTime` (the X server's, 0: unknown) is decided.
  bool handleAt(quint32 serverTime, const std::function<bool()>& handle);
  // The X server's time now (0: unknown), read when the launch-at-login invitation comes up:
  // a key pressed before it is decided as if it were not there.
  void setServerTime(std::function<quint32()> serverTime) { serverTime_ = std::move(serverTime); }
  // The invitation came up or went: its time is noted.
  void launchAtLoginPromptChanged(bool shown);

private:
  // The keys of the panel and its previews, and of the search: none when the decision is
  // not theirs.
  std::optional<bool> performPanelKey(const QuickPasteKeyDecision& decision);
  std::optional<bool> performSearchKey(const QuickPasteKeyDecision& decision);
  bool performInlineResultKey(const QuickPasteKeyDecision& decision);
  void switchSearchMode(bool reverse);

  AppModel& model_;
  QuickPasteDataFeature& data_;
  QuickPastePanelAssembly& panel_;
  QuickPastePanelCardKeys& cards_;
  std::function<quint32()> serverTime_;
  // The X server's time when the launch-at-login invitation came up (0: unknown or not up),
  // and that of the panel key being decided (0: none or unknown). A key pressed before the
  // invitation came up (the timer fired while it waited in the queue of a busy machine) was
  // meant for the cards: it must not press the invitation's buttons unseen.
  quint32 launchAtLoginPromptShownAt_ = 0;
  quint32 panelKeyTime_ = 0;
};

} // namespace olvu
