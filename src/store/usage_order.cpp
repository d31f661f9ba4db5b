/*
 * Keeps item ids ordered by last use, newest first, and stores them as a list of uuid texts under
 * kKey. QuickPasteUsageOrderList holds the list in memory and persists it after each mark or
 * replacement, using the free functions for reordering and conversion.
 */
#include "store/usage_order.h"

#include "foundation/preferences.h"
#include "foundation/uuid_text.h"

#include <QJsonArray>

namespace olvu::QuickPasteUsageOrder {

QList<QUuid> marked(QList<QUuid> order, const QUuid& id) {
  // Removing before prepending keeps the id from appearing twice: marking C in [A, B, C] gives [C,
  // A, B].
  order.removeAll(id);
  order.prepend(id);
  if (order.size() > kLimit) order.resize(kLimit);
  return order;
}

QList<QUuid> load(const Preferences& preferences) {
  const QJsonValue stored = preferences.value(kKey);
  if (!stored.isArray()) return {};
  const QJsonArray array = stored.toArray();
  QList<QUuid> order;
  order.reserve(array.size());
  for (const QJsonValue& element : array) {
    // One element that is not a string discards the whole list, while a string that is no uuid is
    // merely skipped.
    if (!element.isString()) return {};
    if (auto id = uuidFromText(element.toString())) order.push_back(*id);
  }
  return order;
}

bool persist(Preferences& preferences, const QList<QUuid>& order) {
  QStringList texts;
  texts.reserve(order.size());
  for (const QUuid& id : order) texts.push_back(uuidText(id));
  return preferences.set(kKey, texts);
}

} // namespace olvu::QuickPasteUsageOrder

namespace olvu {

void QuickPasteUsageOrderList::loadQuickPasteUsageOrder() {
  order_ = QuickPasteUsageOrder::load(preferences_);
}

void QuickPasteUsageOrderList::persistQuickPasteUsageOrder() {
  QuickPasteUsageOrder::persist(preferences_, order_);
}

void QuickPasteUsageOrderList::markQuickPasteUsage(const QUuid& itemID) {
  order_ = QuickPasteUsageOrder::marked(std::move(order_), itemID);
  persistQuickPasteUsageOrder();
}

void QuickPasteUsageOrderList::setOrder(QList<QUuid> order) {
  order_ = std::move(order);
  persistQuickPasteUsageOrder();
}

} // namespace olvu
