#pragma once

#include "foundation/clock.h"
#include "model/clipboard_item.h"
#include "model/quick_paste_item_snapshot.h"
#include "quickpaste/commands/paste_automation_gate.h"
#include "quickpaste/commands/quick_paste_transient_messages.h"
#include "quickpaste/data/quick_paste_paste_action_gate.h"

#include <QHash>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

// What the panel, its keys, cards and the preview do when the user pastes an item or a text
// made from one: one card paste per presentation, the automation gate, hiding the panel
// after a paste, and keeping capture from recording the pasted content again. GUI thread.
class QuickPasteItemCommands {
public:
  static constexpr std::chrono::milliseconds kSuppression{2000};
  static constexpr const char* kFileNotFoundText = "文件不存在，无法粘贴";

  struct Host {
    using ItemDone = std::function<void(std::optional<ClipboardItem>)>;
    // Reads a stored item with its whole payload, off the GUI thread: a large image or text
    // would hold the panel up. `done` runs later on the GUI thread, with none when the item
    // is gone.
    std::function<void(const QUuid&, ItemDone done)> readItem;
    std::function<void(const QUuid&)> markUsage;
    std::function<void(const QString& reason)> hidePanel;
    // Looks a source text up in the interface language.
    std::function<QString(const QString&)> localized;
    // Capture skips the next snapshot of this content for a short while: what Olvu pastes
    // itself does not come back as a new item.
    std::function<void(const QString& contentHash)> suppressCapture;
    // The panel is on screen: a card paste from it that lands after it was hidden is dropped.
    std::function<bool()> panelShown;
  };

  QuickPasteItemCommands(PasteAutomationGate& gate, Clock& clock,
                         QuickPasteTransientMessages& messages, Host host);

  // A new presentation of the panel or the browser lets one paste through again; a card
  // paste of the last one still being read is dropped.
  void resetForPresentation() {
    actionGate_ = {};
    ++pasteSerial_;
  }
  const QuickPastePasteActionGate& actionGate() const { return actionGate_; }

  // Pastes a stored item (the preview, the stack); its content is not captured again.
  void paste(const ClipboardItem& item, PasteFormat format);
  // A card's paste: Return, a click, Option with a digit. The item is read first and pasted
  // when it lands, unless the panel was hidden (a panel paste), a new presentation began or
  // another paste started meanwhile. False when refused at once (locked, or this
  // presentation's paste was taken); a gone item or one with nothing to write gives the
  // banner when it lands and lets the next card paste through. `landed`, when given, is told
  // once whether the item reached the pasteboard (false also when the paste was dropped).
  bool pasteByDisplayedIndex(int index, const QuickPasteItemSnapshot& card, PasteFormat format,
                             bool hideAfterSuccess, std::function<void(bool pasted)> landed = {});
  // Pastes a text that is no stored item (a path, a name) as plain text; it never becomes
  // a history item.
  bool pasteDerivedText(const QString& text, const std::optional<QString>& appBundleId,
                        const std::optional<QString>& appName, bool hidePanel);
  void showFileNotFound(const std::optional<QString>& message = std::nullopt);

private:
  void suppress(const QString& contentHash);
  // Whether the landed item was pasted.
  bool landCardPaste(quint64 serial, const QUuid& id, const std::optional<ClipboardItem>& item,
                     PasteFormat format, bool hideAfterSuccess);

  PasteAutomationGate& gate_;
  Clock& clock_;
  QuickPasteTransientMessages& messages_;
  Host host_;
  QuickPastePasteActionGate actionGate_;
  // Rises with every paste and presentation: a card paste lands only while it is its own.
  quint64 pasteSerial_ = 0;
  // Read results hold a weak reference: they are dropped once the commands are gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace olvu
