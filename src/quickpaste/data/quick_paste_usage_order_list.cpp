#include "quickpaste/data/quick_paste_usage_order_list.h"

#include "foundation/preferences.h"
#include "foundation/uuid_text.h"

#include <QJsonArray>

namespace olvu::QuickPasteUsageOrder {

QList<QUuid> marked(QList<QUuid> order, const QUuid& id) {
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
    if (!element.isString()) return {};
    if (auto id = uuidFromText(element.toString())) order.push_back(*id);
  }
  return order;
}

} // namespace olvu::QuickPasteUsageOrder

namespace olvu {

namespace {
QJsonArray storedForm(const QList<QUuid>& order) {
  QJsonArray texts;
  for (const QUuid& id : order)
    texts.append(uuidText(id));
  return texts;
}

void removeAll(QJsonArray& texts, const QString& text) {
  for (qsizetype i = texts.size() - 1; i >= 0; --i) {
    if (texts.at(i).toString() == text) texts.removeAt(i);
  }
}
} // namespace

void QuickPasteUsageOrderList::load() {
  order_ = QuickPasteUsageOrder::load(preferences_);
  stored_ = storedForm(order_);
}

void QuickPasteUsageOrderList::persist() {
  stored_ = storedForm(order_);
  preferences_.setValue(QuickPasteUsageOrder::kKey, stored_);
}

void QuickPasteUsageOrderList::mark(const QUuid& itemID) {
  order_ = QuickPasteUsageOrder::marked(std::move(order_), itemID);
  // The same edit on the stored form: every occurrence out, the id in front, the bound.
  const QString text = uuidText(itemID);
  removeAll(stored_, text);
  stored_.prepend(text);
  while (stored_.size() > QuickPasteUsageOrder::kLimit)
    stored_.removeLast();
  preferences_.setValue(QuickPasteUsageOrder::kKey, stored_);
}

void QuickPasteUsageOrderList::setOrder(QList<QUuid> order) {
  order_ = std::move(order);
  persist();
}

void QuickPasteUsageOrderList::forget(const QUuid& itemID) {
  order_.removeAll(itemID);
  removeAll(stored_, uuidText(itemID));
}

} // namespace olvu
