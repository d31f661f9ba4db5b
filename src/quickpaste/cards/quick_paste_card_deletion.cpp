/*
 * Takes a card from the delete request to its removal through a chain of one-shot timers.
 * requestDisplayedItemDeletion either parks the item in confirmation_ or goes on to
 * startPendingDeletion, which holds at most one deletion in pending_ until the undo window ends.
 * From there commit gives the deletion a Sequence of its own, so several commits can run side by
 * side while another deletion waits. step moves a Sequence through its stages and finish takes it
 * off the list. pending_ is emptied before commit runs, so the same request is not committed
 * twice.
 */
#include "quickpaste/cards/quick_paste_card_deletion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace olvu {

struct QuickPasteCardDeletion::Sequence {
  Pending pending;
  QUuid token;
  // The rendered index where the gap was put, or none when the card was not rendered and no gap
  // was made. Later steps find the gap by token, because an index shifts when entries before it
  // go.
  std::optional<qsizetype> slot;
  int stage = 0; // 0 waits to delete, 1 waits to close the gap, 2 waits to rebuild
  std::unique_ptr<Timer> timer;
};

QuickPasteCardDeletion::QuickPasteCardDeletion(Clock& clock, Hooks hooks, QObject* parent)
    : QObject(parent), clock_(clock), hooks_(std::move(hooks)) {}

QuickPasteCardDeletion::~QuickPasteCardDeletion() = default;

std::optional<qsizetype>
QuickPasteCardDeletion::renderedIndexFor(const QList<QuickPasteCardEntry>& entries,
                                         const QUuid& itemID, std::optional<qsizetype> preferred) {
  const auto holds = [&](qsizetype i) {
    const auto* item = std::get_if<QuickPasteItemSnapshot>(&entries.at(i).value);
    return item && item->id == itemID;
  };
  // The preferred index may come from an older list, so it is checked for range and for the item
  // before the search from the front.
  if (preferred && *preferred >= 0 && *preferred < entries.size() && holds(*preferred)) {
    return preferred;
  }
  for (qsizetype i = 0; i < entries.size(); ++i) {
    if (holds(i)) return i;
  }
  return std::nullopt;
}

std::optional<qsizetype>
QuickPasteCardDeletion::visualItemIndex(const QList<QuickPasteCardEntry>& entries,
                                        qsizetype renderedIndex) {
  if (renderedIndex < 0 || renderedIndex >= entries.size()) return std::nullopt;
  // With prompt, A, gap, B the rendered index 3 counts A and B and gives 1. The prompt at index 0
  // counts nothing and gives none.
  qsizetype count = 0;
  for (qsizetype i = 0; i <= renderedIndex; ++i) {
    if (std::holds_alternative<QuickPasteItemSnapshot>(entries.at(i).value)) ++count;
  }
  if (count == 0) return std::nullopt;
  return count - 1;
}

void QuickPasteCardDeletion::requestDisplayedItemDeletion(const QUuid& itemID,
                                                          qsizetype renderedIndex) {
  const auto& entries = hooks_.renderedEntries();
  if (renderedIndex < 0 || renderedIndex >= entries.size()) return;
  const auto protection = hooks_.itemProtection(itemID);
  if (!protection) return;
  const auto visual = visualItemIndex(entries, renderedIndex);
  if (*protection) {
    presentProtectedDeletionConfirmation(itemID, renderedIndex, visual);
    return;
  }
  hooks_.suppressDismiss();
  startPendingDeletion(itemID, renderedIndex, visual, false);
}

void QuickPasteCardDeletion::presentProtectedDeletionConfirmation(
    const QUuid& itemID, std::optional<qsizetype> renderedIndex,
    std::optional<qsizetype> visualIndex) {
  // The deletion still waiting was asked for; the question about another item does not undo it.
  commitPendingNow();
  if (hooks_.prepare) hooks_.prepare();
  hooks_.suppressDismiss();
  confirmation_ = Confirmation{itemID, renderedIndex, visualIndex};
  Q_EMIT changed();
}

void QuickPasteCardDeletion::confirmProtectedDeletion() {
  if (!confirmation_) return;
  // Copied out, since the reset on the next line destroys the stored value.
  const Confirmation confirmed = *confirmation_;
  confirmation_.reset();
  Q_EMIT changed();
  // The item may have gone while the question stood, so it is looked up again.
  if (!hooks_.itemProtection(confirmed.itemID)) return;
  hooks_.suppressDismiss();
  startPendingDeletion(confirmed.itemID, confirmed.renderedIndex, confirmed.visualIndex, true);
}

void QuickPasteCardDeletion::cancelProtectedDeletionConfirmation() {
  if (!confirmation_) return;
  confirmation_.reset();
  Q_EMIT changed();
}

void QuickPasteCardDeletion::startPendingDeletion(const QUuid& itemID,
                                                  std::optional<qsizetype> renderedIndex,
                                                  std::optional<qsizetype> visualIndex,
                                                  bool confirmedProtectedDeletion) {
  const auto protection = hooks_.itemProtection(itemID);
  if (!protection || (*protection && !confirmedProtectedDeletion)) return;
  // Another item's deletion is committed at once to make room in pending_.
  if (pending_ && pending_->itemID != itemID) {
    commitPendingNow();
  } else {
    // The same card again: its window starts anew.
    stopPendingTimer();
    pending_.reset();
  }
  if (hooks_.prepare) hooks_.prepare();
  const Pending next{itemID, clock_.now(), renderedIndex, visualIndex, confirmedProtectedDeletion};
  if (!hooks_.delayedDeletionEnabled()) {
    Q_EMIT changed();
    commit(next);
    return;
  }
  pending_ = next;
  pendingTimer_ = clock_.createTimer(Timer::Mode::SingleShot, [this, itemID] {
    // The timer is left in pendingTimer_ here: resetting it would destroy the callback while it
    // runs. The item check keeps a callback from committing some other deletion.
    if (!pending_ || pending_->itemID != itemID) return;
    const Pending due = *pending_;
    pending_.reset();
    commit(due);
  });
  pendingTimer_->start(kUndoWindow);
  Q_EMIT changed();
}

void QuickPasteCardDeletion::cancelPendingDeletion() {
  if (!pending_) return;
  stopPendingTimer();
  pending_.reset();
  Q_EMIT changed();
}

void QuickPasteCardDeletion::stopPendingTimer() {
  if (pendingTimer_) pendingTimer_->stop();
  pendingTimer_.reset();
}

void QuickPasteCardDeletion::commitPendingNow() {
  if (!pending_) return;
  stopPendingTimer();
  const Pending due = *pending_;
  pending_.reset();
  commit(due);
}

double QuickPasteCardDeletion::progress() const {
  if (!pending_) return 0;
  // 500 ms into the 2000 ms window gives 0.25; the clamp holds the result at 1 should the timer
  // come late.
  const double elapsed = double(pending_->startedAt.msecsTo(clock_.now()));
  return std::clamp(elapsed / double(kUndoWindow.count()), 0.0, 1.0);
}

double QuickPasteCardDeletion::pulsePhase() const {
  if (!pending_) return 0;
  const double period = double(kPulsePeriod.count());
  const double r = std::fmod(double(pending_->startedAt.msecsTo(clock_.now())), period);
  // The quarter turn back puts the sine at its lowest for r = 0. With the 820 ms period the phase
  // is 0 at 0 ms, 0.5 at 205 ms and 1 at 410 ms.
  return (std::sin(r / period * 2 * std::numbers::pi - std::numbers::pi / 2) + 1) * 0.5;
}

void QuickPasteCardDeletion::commit(const Pending& pending) {
  // The card may have moved during the undo window, so its index is looked up anew.
  const auto slot =
      renderedIndexFor(hooks_.renderedEntries(), pending.itemID, pending.renderedIndex);
  const auto protection = hooks_.itemProtection(pending.itemID);
  // An item that is gone, or that became protected during the window without a confirmation, is
  // not deleted; only the signal goes out.
  if (!protection || (*protection && !pending.confirmedProtectedDeletion)) {
    Q_EMIT changed();
    return;
  }
  retired_.clear();
  auto sequence = std::make_unique<Sequence>();
  sequence->pending = pending;
  sequence->token = QUuid::createUuid();
  sequence->slot = slot;
  if (slot) hooks_.replaceWithGap(*slot, sequence->token);
  // The list holds pointers, so this address stays valid for the timer's callback while other
  // sequences come and go.
  Sequence* raw = sequence.get();
  raw->timer = clock_.createTimer(Timer::Mode::SingleShot, [this, raw] { step(*raw); });
  sequences_.push_back(std::move(sequence));
  raw->timer->start(kCommitDelay);
  Q_EMIT changed();
}

void QuickPasteCardDeletion::step(Sequence& sequence) {
  switch (sequence.stage) {
  case 0: {
    if (hooks_.itemProtection(sequence.pending.itemID)) {
      hooks_.recordAndDelete(sequence.pending.itemID, sequence.pending.confirmedProtectedDeletion);
    }
    const qsizetype count = hooks_.displayedCount();
    const qint64 target = sequence.pending.visualIndex ? qint64(*sequence.pending.visualIndex)
                                                       : hooks_.selectedIndex();
    // Deleting the last of five cards (visual index 4) leaves four, so index 3 is selected. An
    // empty list selects 0.
    hooks_.selectAfterDeletion(count == 0 ? 0 : std::min<qint64>(count - 1, target));
    sequence.stage = 1;
    sequence.timer->start(kPostCommitGapDelay);
    return;
  }
  case 1:
    // Entries close up now, and the next stage waits out the slide before any rebuild.
    if (sequence.slot) hooks_.removeGaps(sequence.token);
    sequence.stage = 2;
    sequence.timer->start(kSlideDuration);
    return;
  default:
    finish(sequence);
  }
}

void QuickPasteCardDeletion::finish(Sequence& sequence) {
  hooks_.removeGaps(sequence.token);
  // The timer whose callback runs now outlives it: it is dropped by the next commit.
  auto it = std::find_if(sequences_.begin(), sequences_.end(),
                         [&](const auto& s) { return s.get() == &sequence; });
  // Ownership moves out before the erase, so the sequence and its timer outlive their place in the
  // list until the timer is retired.
  std::unique_ptr<Sequence> done = std::move(*it);
  sequences_.erase(it);
  done->timer->stop();
  retired_.push_back(std::move(done->timer));
  // The last commit to end rebuilds: an earlier rebuild would bring back a card whose own
  // commit has not deleted it yet.
  if (sequences_.empty()) hooks_.syncRenderedEntries();
  Q_EMIT changed();
}

} // namespace olvu
