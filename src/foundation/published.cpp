/*
 * Runs a handler once, then moves it into a connection to `changed`.
 */
#include "foundation/published.h"

namespace olvu {

QMetaObject::Connection PublishedSignal::observe(QObject* context, std::function<void()> handler) {
  handler();
  return connect(this, &PublishedSignal::changed, context, std::move(handler));
}

} // namespace olvu
