#pragma once

#include "foundation/persistence/model_fields.h"

namespace olvu {

// An application whose clipboard copies are not recorded. It has no identity field: the
// store's row identity tells rows apart. Lives in the "clipboard" configuration.
#define OLVU_BLACKLIST_APP_FIELDS(X)                                                               \
  X(bundleId, String, Required, Inline, QString())                                                 \
  X(appName, String, Required, Inline, QString())                                                  \
  X(addedDate, Date, Required, Inline, QDateTime::currentDateTimeUtc())

struct BlacklistApp {
  OLVU_BLACKLIST_APP_FIELDS(OLVU_MODEL_FIELD_MEMBER)

  BlacklistApp() = default;
  // Stores the values exactly as given; trimming and checks belong to the code that adds.
  BlacklistApp(QString bundleId_, QString appName_, QDateTime addedDate_)
      : bundleId(std::move(bundleId_)), appName(std::move(appName_)),
        addedDate(std::move(addedDate_)) {}

  static const persistence::EntitySchema<BlacklistApp>& schema();
};

} // namespace olvu
