/*
 * Fills a temporary on-disk store with generated clipboard items and shares it within the process.
 * The values set for an item depend only on its index, so the mix is the same on each run. The
 * first call of the accessor builds the store, passes each index through a maker function and
 * saves in batches; later calls return the same object, so a change made by one caller is seen by
 * the next.
 */
#pragma once
// The 100k-item history of a realistic mix that the QuickPaste benchmarks read.
#include "foundation/persistence/model_context.h"
#include "foundation/uuid_text.h"
#include "model/clipboard_item.h"
#include "model/custom_category_id_list.h"
#include "store/store_schema.h"

#include <QTemporaryDir>

#include <memory>

namespace olvu::bench {

inline constexpr int kItems = 100'000;
inline constexpr int kTombstones = 100;
inline const QUuid kSmallCategory("{11111111-2222-3333-4444-555555555555}");
inline const QUuid kLargeCategory("{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}");

// Of every 100 items: 66 text, 8 code, 5 text that is a link, 5 links, 9 images, 5 files
// (2 of them pictures); 1 in 100 a favourite, 1 in 200 in a large category, 1 in 5000
// pinned; exactly 3 items in a small category. 100 tombstones come on top of the 100k.
inline ClipboardItem mixItem(int i) {
  ClipboardItemValues v;
  const int kind = i % 100;
  // One minute per index, so a higher index is always a newer item and the tombstones are the
  // newest rows.
  v.timestamp = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(i) * 60);
  v.appBundleId = QStringLiteral("org.example.app%1").arg(i % 40);
  v.contentHash = QString::number(i, 16);
  const QString words = QStringLiteral("note %1 about the weekly report and the budget ").arg(i);
  if (kind < 66) {
    v.plainText = words.repeated(1 + i % 8);
  } else if (kind < 74) {
    v.contentType = ClipboardContentType::Code;
    v.plainText = QStringLiteral("int f%1() { return %1; }\n").arg(i).repeated(1 + i % 10);
  } else if (kind < 79) {
    // The content type stays at its default here; only the detected link sets these apart from
    // plain text.
    v.plainText = QStringLiteral("https://example.com/a/%1").arg(i);
    v.detectedLinkURLString = v.plainText;
  } else if (kind < 84) {
    v.contentType = ClipboardContentType::Link;
    v.plainText = QStringLiteral("https://example.org/b/%1").arg(i);
  } else if (kind < 93) {
    v.contentType = ClipboardContentType::Image;
    v.content = QByteArray(4096 + i % 2048, char(i));
    v.ocrText = words;
  } else {
    v.contentType = ClipboardContentType::File;
    v.filePath =
        QStringLiteral("/home/u/Documents/file-%1.%2").arg(i).arg(kind < 95 ? "png" : "pdf");
    v.content = v.filePath->toUtf8();
  }
  // Only file items reach this with a path; images keep an empty plain text and are findable by
  // their OCR text.
  if (v.plainText.isEmpty() && v.filePath) v.plainText = *v.filePath;
  v.isFavorite = i % 100 == 7;
  QList<QUuid> categories;
  if (i % 200 == 3) categories << kLargeCategory;
  if (i == 10 || i == 50'000 || i == 90'000) categories << kSmallCategory;
  v.customCategoryIDsRaw = QuickPasteCustomCategoryIDList::rawValue(categories);
  // Indexes 100,000 to 100,099 are the tombstones, so a smaller count passed to insertItems yields
  // none.
  if (i >= kItems) v.syncDeletedAt = v.timestamp.addDays(1);
  if (i % 5000 == 0) {
    v.isPinned = true;
    v.pinnedAt = v.timestamp;
  }
  return ClipboardItem(v);
}

// Inserts items 0 to count - 1, saving every 5,000.
inline void insertItems(persistence::ModelContext& context, int count,
                        ClipboardItem (*make)(int) = mixItem) {
  for (int i = 0; i < count; ++i) {
    context.insert(make(i));
    if ((i + 1) % 5000 == 0) (void)context.save();
  }
  (void)context.save();
}

// Members are destroyed in reverse order, so the container goes before the directory that holds
// its store file.
struct History {
  QTemporaryDir dir;
  std::shared_ptr<persistence::ModelContainer> container;
  persistence::ModelContext* context = nullptr;
  explicit History(ClipboardItem (*make)(int) = mixItem) {
    container = StoreSchema::makeDataContainer(dir.filePath("c.store")).value();
    context = container->mainContext().value();
    insertItems(*context, kItems + kTombstones, make);
  }
};

inline History& history() {
  static History shared;
  return shared;
}

} // namespace olvu::bench
