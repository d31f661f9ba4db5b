/*
 * Measures how many live items the history holds and roughly how many bytes they take, and
 * publishes the result to the interface. One calculator walks the model objects page by page; the
 * other has SQLite add up a per-row expression, either on a separate read-only connection or on
 * the context's own. The model object prefers the SQL figures, using the object walk only as the
 * background fallback. Results reach the interface through one apply step, which signals just what
 * changed and ends the loading state. A request token keeps an outdated background result from
 * being published.
 */
#include "history/storage_summary.h"

#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/worker_pool.h"
#include "platform/system_log.h"

#include <sqlite3.h>

namespace olvu {
namespace {
using persistence::FetchDescriptor;
using persistence::key;

const QString kLogCategory = QStringLiteral("store");
// Limits how many items, with their payloads, one fetch brings in.
constexpr int kSummaryPageSize = 256;

qint64 utf8Bytes(const QString& text) {
  return text.toUtf8().size();
}
qint64 utf8Bytes(const std::optional<QString>& text) {
  return text ? utf8Bytes(*text) : 0;
}
qint64 bytes(const std::optional<QByteArray>& data) {
  return data ? data->size() : 0;
}

Error sqlError(qint64 code, const QString& description) {
  return Error{ClipboardStorageSummarySQLCalculator::kErrorDomain, code, description};
}

} // namespace

// Adds up the same terms as rowEstimateExpression, so a payload added to one belongs in the other
// too. A text item with content and plain text "abc" counts 3 bytes, not 6; an image of 1000 bytes
// without text counts 1000.
qint64 ClipboardStorageSummaryCalculator::estimatedStorageBytes(const ClipboardItem& item) {
  // Content that is the plain text's UTF-8 is stored once, as the text.
  const QByteArray text = item.plainText.toUtf8();
  const qint64 content = item.content == text ? 0 : item.content.size();
  return content + text.size() + utf8Bytes(item.filePath) + bytes(item.fileBookmarkData) +
         bytes(item.richTextData) + utf8Bytes(item.searchableFileText) + utf8Bytes(item.ocrText);
}

Expected<ClipboardStorageSummary>
ClipboardStorageSummaryCalculator::summary(persistence::ModelContext& context) {
  ClipboardStorageSummary summary;
  for (int offset = 0;; offset += kSummaryPageSize) {
    // Sorting gives the offsets an order to page through; without it, consecutive pages need not
    // fit together.
    auto page = context.fetch(FetchDescriptor<ClipboardItem>()
                                  .where(key("syncDeletedAt").isNull())
                                  .sortedBy(QStringLiteral("timestamp"))
                                  .offsetBy(offset)
                                  .limitedTo(kSummaryPageSize)
                                  .withPayload());
    if (!page) return std::unexpected(page.error());
    for (const auto& item : *page) {
      ++summary.itemCount;
      summary.usageBytes += estimatedStorageBytes(*item);
    }
    // A short page is the last one. With 512 items the pages at 0 and 256 are full, and the empty
    // one at 512 ends the loop; with 300 the second page, holding 44, does.
    if (static_cast<int>(page->size()) < kSummaryPageSize) return summary;
  }
}

// The texts are cast to BLOB because length() counts characters for text but bytes for a blob:
// "naïve" is 5 characters and 6 bytes in UTF-8. Each nullable column needs its COALESCE, since a
// single NULL term would make the whole row's sum NULL and drop the row from the total.
const QString& ClipboardStorageSummarySQLCalculator::rowEstimateExpression() {
  static const QString expression =
      QStringLiteral("CASE WHEN ZCONTENT IS NULL THEN 0\n"
                     "        ELSE COALESCE(ZCONTENTBYTECOUNT, length(ZCONTENT)) END +\n"
                     "        COALESCE(length(CAST(ZPLAINTEXT AS BLOB)), 0) +\n"
                     "        COALESCE(length(CAST(ZFILEPATH AS BLOB)), 0) +\n"
                     "        COALESCE(length(ZFILEBOOKMARKDATA), 0) +\n"
                     "        COALESCE(length(ZRICHTEXTDATA), 0) +\n"
                     "        COALESCE(length(CAST(ZSEARCHABLEFILETEXT AS BLOB)), 0) +\n"
                     "        COALESCE(length(CAST(ZOCRTEXT AS BLOB)), 0)");
  return expression;
}

// SUM over no rows is NULL, so the outer COALESCE turns an empty history into 0 bytes.
const QString& ClipboardStorageSummarySQLCalculator::query() {
  static const QString text = QStringLiteral("SELECT\n    COUNT(*),\n    COALESCE(SUM(\n        ") +
                              rowEstimateExpression() +
                              QStringLiteral("\n    ), 0)\nFROM ZCLIPBOARDITEM\nWHERE "
                                             "ZSYNCDELETEDAT IS NULL;");
  return text;
}

Expected<ClipboardStorageSummary>
ClipboardStorageSummarySQLCalculator::summary(const QString& storePath) {
  sqlite3* db = nullptr;
  const QByteArray path = storePath.toUtf8();
  const int openResult =
      sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (openResult != SQLITE_OK) {
    QString message = QStringLiteral("Unable to open database");
    // SQLite can hand back a connection even when opening fails. It carries the error message and
    // still has to be closed, so the message is copied out first.
    if (db) {
      message = QString::fromUtf8(sqlite3_errmsg(db));
      sqlite3_close(db);
    }
    return std::unexpected(sqlError(openResult, message));
  }
  if (!db) return std::unexpected(sqlError(0, QStringLiteral("Unable to open database")));
  // Waits up to 2000 ms for a lock held by another connection before the query fails as busy.
  sqlite3_busy_timeout(db, 2000);

  sqlite3_stmt* statement = nullptr;
  const QByteArray sql = query().toUtf8();
  const int prepareResult = sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
  if (prepareResult != SQLITE_OK || !statement) {
    // The message belongs to the connection, so it is copied before the close. The statement is
    // finalized first, because sqlite3_close refuses while one is open; finalizing a null
    // statement does nothing.
    Error error = sqlError(prepareResult, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return std::unexpected(error);
  }
  const int stepResult = sqlite3_step(statement);
  if (stepResult != SQLITE_ROW) {
    Error error = sqlError(stepResult, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return std::unexpected(error);
  }
  // Column values can be read only until the statement is finalized.
  ClipboardStorageSummary summary{sqlite3_column_int64(statement, 0),
                                  sqlite3_column_int64(statement, 1)};
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return summary;
}

Expected<ClipboardStorageSummary>
ClipboardStorageSummarySQLCalculator::summary(persistence::ModelContext& context) {
  auto rows = context.queryRows(query());
  if (!rows) return std::unexpected(rows.error());
  // An answer without the two expected columns counts as an empty history, not as an error.
  if (rows->empty() || rows->front().size() < 2) return ClipboardStorageSummary{};
  return ClipboardStorageSummary{rows->front()[0].toLongLong(), rows->front()[1].toLongLong()};
}

StorageSummaryModel::StorageSummaryModel(QObject* parent) : QObject(parent) {}

qint64 StorageSummaryModel::currentClipboardStorageUsageBytes(persistence::ModelContext& context) {
  auto summary = ClipboardStorageSummarySQLCalculator::summary(context);
  if (summary) return summary->usageBytes;
  SystemLog::error(kLogCategory, QStringLiteral("Failed to calculate clipboard storage usage: ") +
                                     summary.error().description);
  return usageBytes_;
}

// On failure the last published figures stay and only the loading state ends, so the interface
// isn't left waiting.
void StorageSummaryModel::refreshClipboardStorageSummary(persistence::ModelContext& context) {
  auto summary = ClipboardStorageSummarySQLCalculator::summary(context);
  if (summary) {
    applyClipboardStorageSummary(*summary);
    return;
  }
  SystemLog::error(kLogCategory, QStringLiteral("Failed to refresh clipboard storage summary: ") +
                                     summary.error().description);
  setLoading(false);
}

void StorageSummaryModel::refreshClipboardStorageSummaryInBackground(
    std::shared_ptr<persistence::ModelContainer> container, const QString& storePath) {
  // Taking a new token makes the results of earlier background requests outdated.
  const quint64 token = refreshToken_.next();
  setLoading(true);
  // The work function captures only the container and the path, not the model object, whose
  // members belong to the GUI thread. They are touched in the completion function.
  workerPool().submit(
      [container = std::move(container), storePath]() -> Expected<ClipboardStorageSummary> {
        // Any failure of the direct query leads to the object walk, and its error is dropped; what
        // gets logged is the error of the fallback.
        if (auto viaSql = ClipboardStorageSummarySQLCalculator::summary(storePath)) return viaSql;
        if (!container) return std::unexpected(Error{kLogCategory, 0, QStringLiteral("No store")});
        auto context = container->makeContext();
        if (!context) return std::unexpected(context.error());
        return ClipboardStorageSummaryCalculator::summary(**context);
      },
      this,
      [this, token](Expected<ClipboardStorageSummary> result) {
        if (!refreshToken_.isCurrent(token)) return; // a newer request owns the loading state
        if (result) {
          applyClipboardStorageSummary(*result);
          return;
        }
        SystemLog::error(
            kLogCategory,
            QStringLiteral("Failed to refresh clipboard storage summary in background: ") +
                result.error().description);
        setLoading(false);
      });
}

// Loading ends last, so a listener waiting for that signal finds both new figures in place.
void StorageSummaryModel::applyClipboardStorageSummary(const ClipboardStorageSummary& summary) {
  if (itemCount_ != summary.itemCount) {
    itemCount_ = summary.itemCount;
    Q_EMIT clipboardStorageItemCountChanged(itemCount_);
  }
  if (usageBytes_ != summary.usageBytes) {
    usageBytes_ = summary.usageBytes;
    Q_EMIT clipboardStorageUsageBytesChanged(usageBytes_);
  }
  setLoading(false);
}

// As loading_ starts out true, the first background request emits no loading signal; the first
// result or failure emits the change to false.
void StorageSummaryModel::setLoading(bool loading) {
  if (loading_ == loading) return;
  loading_ = loading;
  Q_EMIT clipboardStorageSummaryLoadingChanged(loading);
}

} // namespace olvu
