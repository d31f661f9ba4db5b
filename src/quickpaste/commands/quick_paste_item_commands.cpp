/*
 * Pastes through three routes: an item in hand, a card whose item must be read first, and a bare
 * text. Each asks the automation gate for permission before anything else and raises
 * `pasteSerial_`, which makes a card read still in flight stale. The card route also holds
 * `actionGate_` from the request on and gives it back when the landed item cannot be pasted.
 */
#include "quickpaste/commands/quick_paste_item_commands.h"

#include "model/clipboard_content_hashing.h"

namespace olvu {
namespace {

const QString kHideReason = QStringLiteral("unspecified");

// Copied counts as well as Pasted: suppression concerns what the pasteboard now holds, not whether
// a keystroke followed.
bool reachedPasteboard(QuickPasteAutomationResult result) {
  return result == QuickPasteAutomationResult::Pasted ||
         result == QuickPasteAutomationResult::Copied;
}

} // namespace

QuickPasteItemCommands::QuickPasteItemCommands(PasteAutomationGate& gate, Clock& clock,
                                               QuickPasteTransientMessages& messages, Host host)
    : gate_(gate), clock_(clock), messages_(messages), host_(std::move(host)) {}

void QuickPasteItemCommands::suppress(const QString& contentHash) {
  // This callback and `panelShown` may be left unset; `markUsage`, `hidePanel`, `localized` and
  // `readItem` are called without a check and must be set.
  if (host_.suppressCapture) host_.suppressCapture(contentHash);
}

void QuickPasteItemCommands::showFileNotFound(const std::optional<QString>& message) {
  // `value_or` evaluates its argument either way, so `localized` runs even when a message is
  // given.
  messages_.showBanner(message.value_or(host_.localized(QString::fromUtf8(kFileNotFoundText))));
}

void QuickPasteItemCommands::paste(const ClipboardItem& item, PasteFormat format) {
  // The lock refuses with its own toast; a refused paste is no missing file.
  if (!gate_.guardPasteAllowed()) return;
  ++pasteSerial_;
  const QuickPasteAutomationResult result = gate_.pasteItem(item, format);
  if (reachedPasteboard(result)) suppress(item.contentHash);
  if (result == QuickPasteAutomationResult::Failed) showFileNotFound();
}

bool QuickPasteItemCommands::pasteByDisplayedIndex(int, const QuickPasteItemSnapshot& card,
                                                   PasteFormat format, bool hideAfterSuccess,
                                                   std::function<void(bool pasted)> landed) {
  if (!gate_.guardPasteAllowed()) return false;
  // Taken before the read: a second Return while it runs finds the gate closed.
  if (!actionGate_.consume(card.id)) return false;
  // The read carries this number along: if it took 5 and another paste raises the counter to 6,
  // the landing finds 5 != 6 and is dropped.
  const quint64 serial = ++pasteSerial_;
  host_.readItem(card.id,
                 [this, alive = std::weak_ptr<bool>(alive_), serial, id = card.id, format,
                  hideAfterSuccess, landed = std::move(landed)](std::optional<ClipboardItem> item) {
                   // The weak pointer is tested first because `this` may be gone by now; `landed`
                   // is owned by the lambda, so it can be told false even then.
                   const bool pasted = !alive.expired() &&
                                       landCardPaste(serial, id, item, format, hideAfterSuccess);
                   if (landed) landed(pasted);
                 });
  return true;
}

bool QuickPasteItemCommands::landCardPaste(quint64 serial, const QUuid& id,
                                           const std::optional<ClipboardItem>& item,
                                           PasteFormat format, bool hideAfterSuccess) {
  // A stale landing leaves `actionGate_` alone, since after `resetForPresentation` the gate
  // belongs to the new presentation.
  if (serial != pasteSerial_) return false;
  if (hideAfterSuccess && host_.panelShown && !host_.panelShown()) return false;
  // Locked while the item was read: the lock's toast, the gate open for after the unlock.
  if (!gate_.guardPasteAllowed()) {
    actionGate_.release(id);
    return false;
  }
  if (!item) {
    actionGate_.release(id);
    showFileNotFound();
    return false;
  }
  host_.markUsage(id);
  if (gate_.pasteItem(*item, format) == QuickPasteAutomationResult::Failed) {
    actionGate_.release(id);
    showFileNotFound();
    return false;
  }
  if (hideAfterSuccess) host_.hidePanel(kHideReason);
  return true;
}

bool QuickPasteItemCommands::pasteDerivedText(const QString& text,
                                              const std::optional<QString>& appBundleId,
                                              const std::optional<QString>& appName,
                                              bool hidePanel) {
  if (!gate_.guardPasteAllowed()) return false;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return false;
  // Raised only after the blank check, so a text of nothing but spaces does not cancel a card
  // paste being read.
  ++pasteSerial_;
  ClipboardItem item;
  item.content = trimmed.toUtf8();
  item.setContentType(ClipboardContentType::Text);
  item.plainText = trimmed;
  item.appBundleId = appBundleId;
  item.appName = appName;
  item.timestamp = clock_.now();
  // Hashed from the trimmed text, the same string that is pasted: "  a.txt\n" is stored, written
  // and hashed as "a.txt".
  item.contentHash = ClipboardContentHashing::stableTextHash(trimmed);
  suppress(item.contentHash);
  if (hidePanel) host_.hidePanel(kHideReason);
  return gate_.pasteItem(item, PasteFormat::PlainText) != QuickPasteAutomationResult::Failed;
}

} // namespace olvu
