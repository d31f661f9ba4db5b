/*
 * Looks up each permission's answer in a hash, under one mutex shared by the test that sets it and
 * the threads that ask. `check` is const yet counts, hence the mutable mutex and counters.
 */
#pragma once

#include "platform/permission_service.h"

#include <QHash>

#include <mutex>

namespace olvu {

// Answers what the test set (granted when unset) and counts the questions. Any thread.
class FakePermissionService final : public PermissionService {
public:
  void set(SystemPermission permission, bool granted, const QString& reason = {}) {
    std::lock_guard lock(mutex_);
    // `reason` is used only for a refusal; when `granted` is true it is dropped.
    answers_.insert(permission, granted ? PermissionAnswer::yes() : PermissionAnswer::no(reason));
  }
  PermissionAnswer check(SystemPermission permission) const override {
    std::lock_guard lock(mutex_);
    // `operator[]` inserts 0 for a permission not asked about before, so its first check makes the
    // count 1.
    ++questions_[permission];
    return answers_.value(permission, PermissionAnswer::yes());
  }
  int questions(SystemPermission permission) const {
    std::lock_guard lock(mutex_);
    return questions_.value(permission);
  }

private:
  mutable std::mutex mutex_;
  QHash<SystemPermission, PermissionAnswer> answers_;
  mutable QHash<SystemPermission, int> questions_;
};

} // namespace olvu
