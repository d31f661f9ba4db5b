#include "quickpaste/data/quick_paste_pinyin_maker.h"

#include "foundation/worker_pool.h"

#include <QSet>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace olvu {
namespace {

// A text is transliterated a piece of about this many UTF-16 units at a time (some
// milliseconds), and given up between two pieces once cancelled.
constexpr qsizetype kPieceUnits = 4 * 1024;
// What a search waits for is split into parts of at least this many units: smaller parts
// cost more in hand-overs than the threads win.
constexpr qsizetype kSmallestPartUnits = 2 * 1024;

} // namespace

struct QuickPastePinyinMaker::Mailbox {
  std::mutex mutex;
  std::condition_variable changed;
  Made landed;
  QSet<qint64> underWay; // row keys
  int batches = 0;
  int backgroundBatches = 0;
};

QuickPastePinyinMaker::QuickPastePinyinMaker(std::function<bool()> cancelled, QObject* receiver,
                                             std::function<void()> landed)
    : mailbox_(std::make_shared<Mailbox>()), cancelled_(std::move(cancelled)), receiver_(receiver),
      landed_(std::move(landed)) {}

// Batches still under way finish into the mailbox they share; their landing calls go nowhere
// once the receiver is gone.
QuickPastePinyinMaker::~QuickPastePinyinMaker() = default;

void QuickPastePinyinMaker::start(QList<PendingText> texts, bool background) {
  {
    std::lock_guard lock(mailbox_->mutex);
    // A search may have started one of them already.
    texts.removeIf(
        [&](const PendingText& text) { return mailbox_->underWay.contains(text.rowKey); });
    if (texts.isEmpty()) return;
    for (const PendingText& text : std::as_const(texts))
      mailbox_->underWay.insert(text.rowKey);
    ++mailbox_->batches;
    if (background) ++mailbox_->backgroundBatches;
  }
  workerPool().submit(
      [mailbox = mailbox_, texts = std::move(texts), cancelled = cancelled_, background] {
        Made made;
        made.reserve(texts.size());
        for (const PendingText& text : texts) {
          if (auto token = PinyinToken::of(text.text, kPieceUnits, cancelled))
            made.append({text, std::move(*token)});
        }
        {
          std::lock_guard lock(mailbox->mutex);
          mailbox->landed += made;
          for (const PendingText& text : texts)
            mailbox->underWay.remove(text.rowKey);
          --mailbox->batches;
          if (background) --mailbox->backgroundBatches;
        }
        mailbox->changed.notify_all();
      },
      receiver_,
      [landed = landed_] {
        if (landed) landed();
      },
      background ? WorkPriority::Background : WorkPriority::Interactive);
}

void QuickPastePinyinMaker::startInBackground(QList<PendingText> texts) {
  start(std::move(texts), true);
}

int QuickPastePinyinMaker::backgroundBatches() const {
  std::lock_guard lock(mailbox_->mutex);
  return mailbox_->backgroundBatches;
}

bool QuickPastePinyinMaker::isBusy() const {
  std::lock_guard lock(mailbox_->mutex);
  return mailbox_->batches > 0;
}

QuickPastePinyinMaker::Made QuickPastePinyinMaker::take() {
  std::lock_guard lock(mailbox_->mutex);
  return std::exchange(mailbox_->landed, {});
}

void QuickPastePinyinMaker::makeNow(const QList<PendingText>& texts,
                                    const std::function<void(const Made&)>& accept) {
  QList<PendingText> fresh;
  qsizetype units = 0;
  {
    std::lock_guard lock(mailbox_->mutex);
    for (const PendingText& text : texts) {
      if (mailbox_->underWay.contains(text.rowKey)) continue; // waited for below
      fresh.append(text);
      units += text.text.size();
    }
  }
  // Split over the pool's threads, each part about as long as the others.
  const qsizetype parts =
      std::clamp<qsizetype>(units / kSmallestPartUnits, 1, std::max(1, workerPool().maxThreads()));
  const qsizetype perPart = units / parts + 1;
  QList<PendingText> part;
  qsizetype partUnits = 0;
  for (PendingText& text : fresh) {
    partUnits += text.text.size();
    part.append(std::move(text));
    if (partUnits >= perPart) {
      start(std::exchange(part, {}), false);
      partUnits = 0;
    }
  }
  start(std::move(part), false);

  const auto awaiting = [&] {
    return std::any_of(texts.begin(), texts.end(), [&](const PendingText& text) {
      return mailbox_->underWay.contains(text.rowKey);
    });
  };
  for (;;) {
    Made landed;
    bool more = false;
    {
      std::unique_lock lock(mailbox_->mutex);
      mailbox_->changed.wait(lock, [&] { return !mailbox_->landed.isEmpty() || !awaiting(); });
      landed = std::exchange(mailbox_->landed, {});
      more = awaiting();
    }
    if (!landed.isEmpty() && accept) accept(landed);
    if (!more) return;
  }
}

} // namespace olvu
