#pragma once

#include "quickpaste/data/quick_paste_indexed_search.h"

#include <QList>
#include <QObject>
#include <QPair>

#include <functional>
#include <memory>

namespace olvu {

// Makes the pinyin forms the search index waits for on the worker pool. Ahead of any search
// a few batches run side by side at background priority, newest texts first; the texts a
// search is testing right now are split over the pool's threads ahead of those, and the
// search waits for them. A text already under way is waited for, never made twice. Made
// forms land in a mailbox that the owner's thread empties (`take`), and each landing batch
// calls `landed` on `receiver`'s thread. Every text is made a piece at a time and given up
// between two pieces once `cancelled` says so (the worker closes, the app quits).
// Used from one thread (the search worker's); the batches run on the pool.
class QuickPastePinyinMaker {
public:
  using PendingText = QuickPasteIndexedSearch::PendingText;
  using Made = QList<QPair<PendingText, PinyinToken>>;

  QuickPastePinyinMaker(std::function<bool()> cancelled, QObject* receiver,
                        std::function<void()> landed);
  ~QuickPastePinyinMaker();
  QuickPastePinyinMaker(const QuickPastePinyinMaker&) = delete;
  QuickPastePinyinMaker& operator=(const QuickPastePinyinMaker&) = delete;

  // Starts making `texts` as one background batch.
  void startInBackground(QList<PendingText> texts);
  // The background batches under way.
  int backgroundBatches() const;
  // Whether any batch is under way.
  bool isBusy() const;
  // The forms landed since the last call.
  Made take();
  // Makes the forms of `texts` now and blocks until each has landed or was given up; `accept`
  // gets the landed forms (these and any other batch's) as they come, on this thread.
  void makeNow(const QList<PendingText>& texts, const std::function<void(const Made&)>& accept);

private:
  struct Mailbox;
  void start(QList<PendingText> texts, bool background);

  std::shared_ptr<Mailbox> mailbox_;
  std::function<bool()> cancelled_;
  QObject* receiver_;
  std::function<void()> landed_;
};

} // namespace olvu
