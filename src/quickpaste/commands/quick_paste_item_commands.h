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
    std::function<std::optional<ClipboardItem>(const QUuid&)> fetchItem;
    std::function<void(const QUuid&)> markUsage;
    std::function<void(const QString& reason)> hidePanel;
    // Looks a source text up in the interface language.
    std::function<QString(const QString&)> localized;
    // Capture skips the next snapshot of this content for a short while: what Olvu pastes
    // itself does not come back as a new item.
    std::function<void(const QString& contentHash)> suppressCapture;
  };

  QuickPasteItemCommands(PasteAutomationGate& gate, Clock& clock,
                         QuickPasteTransientMessages& messages, Host host);

  // A new presentation of the panel or the browser lets one paste through again.
  void resetForPresentation() { actionGate_ = {}; }
  const QuickPastePasteActionGate& actionGate() const { return actionGate_; }

  // Pastes a stored item (the preview, the stack); its content is not captured again.
  void paste(const ClipboardItem& item, PasteFormat format);
  // A card's paste: Return, a click, Option with a digit. True unless it failed.
  bool pasteByDisplayedIndex(int index, const QuickPasteItemSnapshot& card, PasteFormat format,
                             bool hideAfterSuccess);
  // Pastes a text that is no stored item (a path, a name) as plain text; it never becomes
  // a history item.
  bool pasteDerivedText(const QString& text, const std::optional<QString>& appBundleId,
                        const std::optional<QString>& appName, bool hidePanel);
  void showFileNotFound(const std::optional<QString>& message = std::nullopt);

private:
  void suppress(const QString& contentHash);

  PasteAutomationGate& gate_;
  Clock& clock_;
  QuickPasteTransientMessages& messages_;
  Host host_;
  QuickPastePasteActionGate actionGate_;
};

} // namespace olvu
