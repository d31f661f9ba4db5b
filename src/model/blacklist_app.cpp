/*
 * Builds the blacklist entry's storage schema from its field list, once, on first call.
 */
#include "model/blacklist_app.h"

namespace olvu {

const persistence::EntitySchema<BlacklistApp>& BlacklistApp::schema() {
  static const auto schema =
      OLVU_MODEL_SCHEMA(BlacklistApp, "BlacklistApp", "clipboard", OLVU_BLACKLIST_APP_FIELDS);
  return schema;
}

} // namespace olvu
