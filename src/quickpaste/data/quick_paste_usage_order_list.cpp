/*
 * Keeps the usage order in memory and mirrors it to a file, moving over an order found in the
 * preferences. After load() has filled the list, mark() appends to the file or, failing that,
 * rewrites it, while forget() only queues a removal for the next successful write to settle.
 */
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

QuickPasteUsageOrderList::QuickPasteUsageOrderList(Preferences& preferences)
    : preferences_(preferences),
      file_(preferences.companionFilePath(QuickPasteUsageOrder::kFileName)) {}

void QuickPasteUsageOrderList::load() {
  forgotten_.clear();
  if (std::optional<QList<QUuid>> stored = file_.read()) {
    order_ = std::move(*stored);
    // The file is written first; a key left behind by an interrupted move has no say.
    if (preferences_.contains(QuickPasteUsageOrder::kKey)) {
      preferences_.remove(QuickPasteUsageOrder::kKey);
    }
    return;
  }
  order_ = QuickPasteUsageOrder::load(preferences_);
  if (!preferences_.contains(QuickPasteUsageOrder::kKey)) return;
  // The key goes only once the file is written, so after a failed write the next load can still
  // find the order.
  if (file_.rewrite(order_)) preferences_.remove(QuickPasteUsageOrder::kKey);
}

void QuickPasteUsageOrderList::persist() {
  // A snapshot already lacks the forgotten ids; their removals stay queued only if it fails.
  if (file_.rewrite(order_)) forgotten_.clear();
}

void QuickPasteUsageOrderList::mark(const QUuid& itemID) {
  order_ = QuickPasteUsageOrder::marked(std::move(order_), itemID);
  // Queued removals count as lines too: 9,990 appended and 10 forgotten make 10,000, which calls
  // for a snapshot.
  if (file_.appendedLines() + forgotten_.size() < QuickPasteUsageOrder::kLimit &&
      file_.append(forgotten_, itemID)) {
    forgotten_.clear();
    return;
  }
  persist(); // the marks grew long, or there is no file to append to yet
}

void QuickPasteUsageOrderList::setOrder(QList<QUuid> order) {
  order_ = std::move(order);
  persist();
}

void QuickPasteUsageOrderList::forget(const QUuid& itemID) {
  if (order_.removeAll(itemID) > 0) forgotten_.push_back(itemID);
}

} // namespace olvu
