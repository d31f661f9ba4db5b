#pragma once

#include <QSet>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace olvu {

// Worker jobs that remove the files of items by id, where an id may be in use again (an undone
// deletion, an item shown again) before its job ran: the job then leaves that id's files alone.
// The owner's thread begins and ends batches and revives ids; a job checks and removes under its
// batch's lock, so a file the owner hands out or writes after reviving its id is never removed
// after.
class RevivableRemovals {
public:
  // What one job shares with its owner.
  class Batch {
  public:
    // Runs `remove` unless `id` was revived since the batch began. Any thread.
    template <typename Remove> void removeUnlessRevived(const QUuid& id, Remove&& remove) {
      const std::lock_guard lock(mutex_);
      if (!revived_.contains(id)) remove();
    }

  private:
    friend class RevivableRemovals;
    std::mutex mutex_;
    QSet<QUuid> revived_;
  };

  // For a job about to start; `end` it when the job is done.
  std::shared_ptr<Batch> begin() { return pending_.emplace_back(std::make_shared<Batch>()); }
  void end(const std::shared_ptr<Batch>& batch) { std::erase(pending_, batch); }
  // The id is in use again: no pending job may remove its files.
  void revive(const QUuid& id) {
    for (const auto& batch : pending_) {
      const std::lock_guard lock(batch->mutex_);
      batch->revived_.insert(id);
    }
  }

private:
  std::vector<std::shared_ptr<Batch>> pending_;
};

} // namespace olvu
