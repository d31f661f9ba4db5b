#pragma once

#include "foundation/persistence/model_context.h"

#include <deque>

namespace olvu {

// The target objects one merge works on: the fetched ones and the copies it creates. Objects
// stay at stable addresses so indexes can point at them; `writeBack` then inserts the copies
// and updates the fetched objects, which writes only the values the merge changed (each
// object remembers its row's values), so merging a source that is already in the target
// writes nothing.
template <persistence::PersistentModel T> class MergeWorkingSet {
public:
  T* adopt(persistence::Stored<T> stored) {
    fetched_.push_back(std::move(stored));
    return &fetched_.back().object;
  }

  T* create(T object) {
    created_.push_back(std::move(object));
    return &created_.back();
  }

  void writeBack(persistence::ModelContext& context) {
    for (persistence::Stored<T>& object : fetched_)
      context.update(object);
    for (T& object : created_)
      context.insert(object);
  }

private:
  std::deque<persistence::Stored<T>> fetched_;
  std::deque<T> created_;
};

} // namespace olvu
