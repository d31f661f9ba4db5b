// The grid's entries follow the render signatures of the displayed items: a list change that
// leaves them equal keeps the entries, one that changes them rebuilds once on the next turn.
#include "quickpaste/cards/quick_paste_card_grid.h"

#include "quickpaste/cards/quick_paste_card_presentation_policies.h"
#include "quickpaste/data/quick_paste_state.h"

namespace olvu {

const QStringList& QuickPasteCardGrid::displayedItemRenderSignatures() {
  const QuickPasteState& state = *host_.state;
  const quint64 change = state.displayedItemsChangeCount();
  if (signaturesAtChange_ == change) return displayedSignatures_;
  const auto& items = state.displayedItems();
  // A page appended in place leaves the signatures before it as they were.
  const auto from = state.displayedItemsAppendedFrom();
  const bool appended = from && signaturesAtChange_ && *signaturesAtChange_ + 1 == change &&
                        *from == displayedSignatures_.size() && *from <= items.size();
  if (!appended) displayedSignatures_.clear();
  displayedSignatures_.reserve(items.size());
  for (qsizetype i = displayedSignatures_.size(); i < items.size(); ++i)
    displayedSignatures_ << QuickPasteCardRenderSignature::signature(items.at(i));
  signaturesAtChange_ = change;
  return displayedSignatures_;
}

void QuickPasteCardGrid::displayedItemsChanged() {
  // The signatures as of the change before this one, unless someone read them since.
  const bool known =
      signaturesAtChange_ && *signaturesAtChange_ + 1 == host_.state->displayedItemsChangeCount();
  const QStringList before = displayedSignatures_;
  // Nothing a card shows changed (only text beside the signature, say): the entries stay.
  if (displayedItemRenderSignatures() == before && known) return;
  // A deletion rebuilds the entries itself when it is done; meanwhile its gap must stay.
  if (deletion_->isAnimatingDeletion() || rebuildQueued_) return;
  rebuildQueued_ = true;
  // After the change has reached everyone, as one rebuild however many changes came first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        rebuildQueued_ = false;
        if (deletion_->isAnimatingDeletion()) return;
        syncRenderedEntries();
        if (needsScrollToFirst_) {
          needsScrollToFirst_ = false;
          host_.state->scrollToFirstTick.set(host_.state->scrollToFirstTick() + 1);
        }
      },
      Qt::QueuedConnection);
}

bool QuickPasteCardGrid::appendRenderedEntries(
    const std::optional<QList<QuickPastePermissionPromptPermission>>& prompt) {
  const QStringList& signatures = displayedItemRenderSignatures();
  const qsizetype lead = prompt_ ? 1 : 0;
  const qsizetype kept = entrySignatures_.size();
  if (!entriesSynced_ || prompt.has_value() != prompt_.has_value() ||
      entries_.size() != lead + kept || kept >= signatures.size())
    return false;
  // The entries must be cards (no gap of a deletion among them) showing what the first
  // displayed items show.
  const bool plain = std::all_of(entries_.cbegin() + lead, entries_.cend(), [](const auto& e) {
    return std::holds_alternative<QuickPasteItemSnapshot>(e.value);
  });
  if (!plain ||
      !std::equal(entrySignatures_.cbegin(), entrySignatures_.cend(), signatures.cbegin()))
    return false;
  const auto& items = host_.state->displayedItems();
  prompt_ = prompt;
  entries_.reserve(lead + items.size());
  for (qsizetype i = kept; i < items.size(); ++i)
    entries_.append({items.at(i)});
  builtEntries_ += items.size() - kept;
  entrySignatures_ = signatures;
  layOutFrom(lead + kept);
  return true;
}

void QuickPasteCardGrid::refreshPermissionPrompt() {
  const auto next = host_.source->permissionPrompt();
  if (entriesSynced_ && next == prompt_) return;
  syncRenderedEntries();
}

void QuickPasteCardGrid::syncRenderedEntries() {
  auto next = host_.source->permissionPrompt();
  if (appendRenderedEntries(next)) return;
  const bool had = prompt_.has_value();
  const bool moves = entriesSynced_ && had != next.has_value();
  if (moves && had) {
    leavingPrompt_ = prompt_;
    leavingPromptCell_ = layout_.cellRect(0);
  }
  if (moves) rememberPlacesAfter(had ? 0 : -1);
  prompt_ = std::move(next);
  QList<QuickPasteCardEntry> entries;
  if (prompt_) entries.append({QuickPasteCardEntry::PermissionPrompt{}});
  for (const auto& item : host_.state->displayedItems())
    entries.append({item});
  entries_ = std::move(entries);
  entrySignatures_ = displayedItemRenderSignatures();
  builtEntries_ += entries_.size();
  QSet<QUuid> shown;
  for (const auto& entry : entries_)
    shown.insert(entry.id());
  // Frames of items no longer displayed are withdrawn, and their cells dropped: a list
  // released while the panel is down is never painted again to drop them there.
  withdrawFramesExcept(shown);
  cells_->keepOnly(shown);
  relayout();
  if (moves) {
    startSlide();
    startPromptTransition(!had);
  }
  entriesSynced_ = true;
}

} // namespace olvu
