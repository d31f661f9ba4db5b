#pragma once

#include "foundation/error.h"
#include "foundation/request_token.h"
#include "model/clipboard_item.h"

#include <QObject>
#include <QString>

#include <memory>

namespace olvu {

namespace persistence {
class ModelContainer;
class ModelContext;
} // namespace persistence

// How many live items the history holds and roughly how many bytes they take.
struct ClipboardStorageSummary {
  qint64 itemCount = 0;
  qint64 usageBytes = 0;
  bool operator==(const ClipboardStorageSummary&) const = default;
};

// The estimate over model objects: content bytes plus the UTF-8 bytes of the texts and the
// bytes of the other payloads.
namespace ClipboardStorageSummaryCalculator {
// The item must have its payloads loaded.
qint64 estimatedStorageBytes(const ClipboardItem& item);
// Every live item through the context (payloads read a page at a time).
Expected<ClipboardStorageSummary> summary(persistence::ModelContext& context);
} // namespace ClipboardStorageSummaryCalculator

// The same figures from one aggregate query, without loading any item; the content term is
// the stored contentByteCount where set.
namespace ClipboardStorageSummarySQLCalculator {
inline const QString kErrorDomain = QStringLiteral("Olvu.SQLiteStorageSummary");
// The per-row estimate as an SQL expression over ZCLIPBOARDITEM's columns.
const QString& rowEstimateExpression();
const QString& query();
// Opens the store file read-only for one query.
Expected<ClipboardStorageSummary> summary(const QString& storePath);
// On the context's own connection, so its pending inserts and deletions count.
Expected<ClipboardStorageSummary> summary(persistence::ModelContext& context);
} // namespace ClipboardStorageSummarySQLCalculator

// The published storage figures and their refreshes. GUI thread only.
class StorageSummaryModel final : public QObject {
  Q_OBJECT
public:
  explicit StorageSummaryModel(QObject* parent = nullptr);

  qint64 clipboardStorageItemCount() const { return itemCount_; }
  qint64 clipboardStorageUsageBytes() const { return usageBytes_; }
  bool isClipboardStorageSummaryLoading() const { return loading_; }

  // The estimated bytes of the live items through the main context (pending changes
  // included); on failure logs and returns the last published figure. Publishes nothing.
  qint64 currentClipboardStorageUsageBytes(persistence::ModelContext& context);
  // Measures through the main context at once and publishes.
  void refreshClipboardStorageSummary(persistence::ModelContext& context);
  // Measures in the background: the aggregate query on the store file, else the model
  // objects through a new context of the container. Only the latest request publishes.
  void
  refreshClipboardStorageSummaryInBackground(std::shared_ptr<persistence::ModelContainer> container,
                                             const QString& storePath);

  void applyClipboardStorageSummary(const ClipboardStorageSummary& summary);

Q_SIGNALS:
  void clipboardStorageItemCountChanged(qint64 count);
  void clipboardStorageUsageBytesChanged(qint64 bytes);
  void clipboardStorageSummaryLoadingChanged(bool loading);

private:
  void setLoading(bool loading);

  qint64 itemCount_ = 0;
  qint64 usageBytes_ = 0;
  bool loading_ = true;
  RequestToken refreshToken_;
};

} // namespace olvu
