#pragma once

#include "quickpaste/data/quick_paste_usage_order_file.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace olvu {

class Preferences;

// The QuickPaste usage order: item ids, most recently used first, at most kLimit after a
// mark. Kept in a file of its own beside the preferences (QuickPasteUsageOrderFile);
// earlier versions kept it in the preferences as an array of UUID texts under kKey.
namespace QuickPasteUsageOrder {

inline const QString kKey = QStringLiteral("olvu.quickPasteUsageOrder");
inline const QString kFileName = QStringLiteral("quickPasteUsageOrder");
inline constexpr qsizetype kLimit = 10000;

// The order after using `id`: every occurrence removed, the id in front, at most kLimit ids.
QList<QUuid> marked(QList<QUuid> order, const QUuid& id);

// The order as earlier versions stored it in the preferences: empty when missing or when any
// element is not a text; texts that are not UUIDs are skipped. Repeats and the bound are
// left as stored.
QList<QUuid> load(const Preferences& preferences);

} // namespace QuickPasteUsageOrder

// The model's usage order: loaded once; a mark appends itself to the order's file, so a
// capture writes about forty bytes, never the whole order nor the preferences file. The
// file gets a new snapshot when its marks reach kLimit lines, and on persist/setOrder.
class QuickPasteUsageOrderList {
public:
  // The file is the preferences domain's companion file kFileName.
  explicit QuickPasteUsageOrderList(Preferences& preferences);

  const QList<QUuid>& ids() const { return order_; }
  // Reads the file; without one, takes the order kept in the preferences by an earlier
  // version, writes it to the file and removes it from the preferences.
  void load();
  void persist();
  void mark(const QUuid& itemID);
  // Replaces the order (the welcome items' installation) and persists it.
  void setOrder(QList<QUuid> order);
  // A deleted item leaves the order in memory; the next mark records its removal.
  void forget(const QUuid& itemID);

private:
  Preferences& preferences_;
  QuickPasteUsageOrderFile file_;
  QList<QUuid> order_;
  QList<QUuid> forgotten_; // left the order since the file was last written
};

} // namespace olvu
