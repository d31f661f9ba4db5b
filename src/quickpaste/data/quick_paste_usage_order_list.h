#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QUuid>

namespace olvu {

class Preferences;

// The QuickPaste usage order: item ids, most recently used first, kept in the user defaults
// as an array of UUID texts.
namespace QuickPasteUsageOrder {

inline const QString kKey = QStringLiteral("olvu.quickPasteUsageOrder");
inline constexpr qsizetype kLimit = 10000;

// The order after using `id`: every occurrence removed, the id in front, at most kLimit ids.
QList<QUuid> marked(QList<QUuid> order, const QUuid& id);

// The stored order: empty when missing or when any element is not a text; texts that are
// not UUIDs are skipped. Repeats and the bound are left as stored.
QList<QUuid> load(const Preferences& preferences);

} // namespace QuickPasteUsageOrder

// The model's usage order: loaded once, written back in full after every mark. The stored
// form (the array of texts) is kept beside the ids and edited the same way, so a mark does
// not format up to 10,000 ids again on the GUI thread.
class QuickPasteUsageOrderList {
public:
  explicit QuickPasteUsageOrderList(Preferences& preferences) : preferences_(preferences) {}

  const QList<QUuid>& ids() const { return order_; }
  void load();
  void persist();
  void mark(const QUuid& itemID);
  // Replaces the order (the welcome items' installation) and persists it.
  void setOrder(QList<QUuid> order);
  // A deleted item leaves the order in memory; the next mark writes the shorter list.
  void forget(const QUuid& itemID);

private:
  Preferences& preferences_;
  QList<QUuid> order_;
  QJsonArray stored_; // order_ as UUID texts
};

} // namespace olvu
