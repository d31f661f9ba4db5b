#pragma once

#include "foundation/persistence/model_context.h"

#include <deque>

namespace olvu {

// The target objects one merge works on: the fetched ones (with their values as fetched)
// and the copies it creates. Objects stay at stable addresses so indexes can point at them;
// `writeBack` then inserts the copies and updates only the objects whose values changed, so
// merging a source that is already in the target writes nothing.
template <persistence::PersistentModel T> class MergeWorkingSet {
public:
  T* adopt(persistence::Stored<T> stored) {
    originals_.push_back(stored.values());
    fetched_.push_back(std::move(stored));
    return &fetched_.back().object;
  }

  T* create(T object) {
    created_.push_back(std::move(object));
    return &created_.back();
  }

  void writeBack(persistence::ModelContext& context) {
    for (size_t i = 0; i < fetched_.size(); ++i) {
      if (fetched_[i].values() != originals_[i]) context.update(fetched_[i]);
    }
    for (T& object : created_)
      context.insert(object);
  }

private:
  std::deque<persistence::Stored<T>> fetched_;
  std::deque<std::vector<QVariant>> originals_;
  std::deque<T> created_;
};

} // namespace olvu
