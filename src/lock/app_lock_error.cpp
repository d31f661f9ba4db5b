#include "lock/app_lock_error.h"

#include "foundation/app_localization.h"

namespace olvu {

QString AppLockError::localizedDescription() const {
  if (kind == Kind::Cancelled)
    return AppLocalization::currentString(QStringLiteral("已取消解锁。"));
  return text;
}

} // namespace olvu
