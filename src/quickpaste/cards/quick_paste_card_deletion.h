#pragma once

#include "foundation/clock.h"
#include "quickpaste/panel/quick_paste_card_entry.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace olvu {

// A card deletion, apart from how it is drawn: the confirmation a protected item asks for,
// the undo window, then the commit (the card turns into a gap, the item is recorded for
// undo and deleted, the selection moves, the gap closes, the entries are rebuilt). Time comes
// from the injected clock. A deletion is never lost: a second deletion or a confirmation
// commits the one still waiting at once, and a commit that began always runs to its end.
// GUI thread.
class QuickPasteCardDeletion final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kUndoWindow{2000};
  static constexpr std::chrono::milliseconds kFadeOut{140};
  static constexpr std::chrono::milliseconds kCommitDelay{150};
  static constexpr std::chrono::milliseconds kPostCommitGapDelay{60};
  static constexpr std::chrono::milliseconds kSlideDuration{260};
  static constexpr std::chrono::milliseconds kPulsePeriod{820};

  struct Hooks {
    // None when the item is gone, else whether it is protected (favourite or categorised).
    std::function<std::optional<bool>(const QUuid& id)> itemProtection;
    // Records the item for undo while it is still stored, then deletes it and refreshes the
    // displayed items.
    std::function<void(const QUuid& id, bool allowsProtectedDeletion)> recordAndDelete;
    std::function<bool()> delayedDeletionEnabled;
    std::function<qsizetype()> displayedCount;
    std::function<qint64()> selectedIndex;
    // Puts the selection on the index after a deletion (the move is the content's, not the
    // keyboard's, so the grid does not scroll for it).
    std::function<void(qint64 index)> selectAfterDeletion;
    // Outside clicks do not dismiss the panel for a moment.
    std::function<void()> suppressDismiss;
    // A deletion starts: a pending debounced search stops, open previews close.
    std::function<void()> prepare;
    std::function<const QList<QuickPasteCardEntry>&()> renderedEntries;
    std::function<void(qsizetype slot, const QUuid& token)> replaceWithGap;
    std::function<void(const QUuid& token)> removeGaps;
    std::function<void()> syncRenderedEntries;
  };

  struct Pending {
    QUuid itemID;
    QDateTime startedAt;
    std::optional<qsizetype> renderedIndex;
    std::optional<qsizetype> visualIndex;
    bool confirmedProtectedDeletion = false;
  };
  struct Confirmation {
    QUuid itemID;
    std::optional<qsizetype> renderedIndex;
    std::optional<qsizetype> visualIndex;
  };

  QuickPasteCardDeletion(Clock& clock, Hooks hooks, QObject* parent = nullptr);
  ~QuickPasteCardDeletion() override;

  // A rendered card's "删除" (menu, keyboard).
  void requestDisplayedItemDeletion(const QUuid& itemID, qsizetype renderedIndex);
  void presentProtectedDeletionConfirmation(const QUuid& itemID,
                                            std::optional<qsizetype> renderedIndex,
                                            std::optional<qsizetype> visualIndex);
  void confirmProtectedDeletion();
  void cancelProtectedDeletionConfirmation();
  void startPendingDeletion(const QUuid& itemID, std::optional<qsizetype> renderedIndex,
                            std::optional<qsizetype> visualIndex, bool confirmedProtectedDeletion);
  // The undo button: the item stays and nothing is recorded for undo.
  void cancelPendingDeletion();

  const std::optional<Pending>& pendingDeletion() const { return pending_; }
  const std::optional<Confirmation>& protectedDeletionConfirmation() const { return confirmation_; }
  // True while a commit runs; keyboard deletions wait for it.
  bool isAnimatingDeletion() const { return !sequences_.empty(); }
  // 0 → 1 over the undo window of the pending deletion; 0 without one.
  double progress() const;
  // 0 → 1 → 0 over 0.82 s, starting at 0 when the window opened.
  double pulsePhase() const;

  // The first index of the item's card, the preferred one when it still holds it.
  static std::optional<qsizetype> renderedIndexFor(const QList<QuickPasteCardEntry>& entries,
                                                   const QUuid& itemID,
                                                   std::optional<qsizetype> preferred);
  // The position among item cards (prompt and gaps not counted) of a rendered index.
  static std::optional<qsizetype> visualItemIndex(const QList<QuickPasteCardEntry>& entries,
                                                  qsizetype renderedIndex);

Q_SIGNALS:
  // The pending deletion, the confirmation or the running commits changed.
  void changed();

private:
  struct Sequence;
  void commitPendingNow();
  void commit(const Pending& pending);
  void step(Sequence& sequence);
  void finish(Sequence& sequence);
  void stopPendingTimer();

  Clock& clock_;
  Hooks hooks_;
  std::optional<Pending> pending_;
  std::unique_ptr<Timer> pendingTimer_;
  std::optional<Confirmation> confirmation_;
  std::list<std::unique_ptr<Sequence>> sequences_;
  std::vector<std::unique_ptr<Timer>> retired_;
};

} // namespace olvu
