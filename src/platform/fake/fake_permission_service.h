#pragma once

#include "platform/permission_service.h"

#include <QHash>

namespace olvu {

// Answers what the test set (granted when unset) and counts the questions.
class FakePermissionService final : public PermissionService {
public:
  QHash<SystemPermission, PermissionAnswer> answers;
  mutable int checks = 0;

  void set(SystemPermission permission, bool granted, const QString& reason = {}) {
    answers.insert(permission, PermissionAnswer{granted, granted ? QString() : reason});
  }
  PermissionAnswer check(SystemPermission permission) const override {
    ++checks;
    return answers.value(permission, PermissionAnswer::yes());
  }
};

} // namespace olvu
