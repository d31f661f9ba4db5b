#pragma once

#include "foundation/manual_clock.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "history/indexing_services.h"
#include "model/clipboard_item.h"
#include "store/clipboard_item_lookup.h"

#include <QSemaphore>

#include "support/temp_dir.h"
#include "support/wait_until.h"
#include <atomic>
#include <mutex>

#include <memory>

namespace olvu::test {

// A clipboard store in a temporary folder with its main context, a private preference
// domain and a manual clock at 2026-03-10 12:00 UTC.
struct ClipboardStoreFixture {
  ClipboardStoreFixture();
  TempDir dir;
  QString storePath;
  std::shared_ptr<persistence::ModelContainer> container;
  persistence::ModelContext* context = nullptr;
  std::unique_ptr<Preferences> preferences = Preferences::makePrivate();
  ManualClock clock;

  // Inserts and saves an item; returns it as stored.
  StoredClipboardItem add(ClipboardItemValues values);
  // Every item, payloads loaded, oldest row first.
  std::vector<ClipboardItem> all();
  std::optional<ClipboardItem> find(const QUuid& id);
};

// Recognition that answers from a table and may hold each call until released.
class FakeOcr final : public ItemOcrService {
public:
  std::optional<OCRSourceType> canExtractText(const QUrl& url) const override;
  ItemOcrReading extractText(const QByteArray& imageData,
                             std::optional<qint64> maxInputBytes) override;
  std::optional<OCRResult> extractTextFromPDF(const QString& path, int maxPages) override;

  std::optional<QString> imageText = QStringLiteral("recognised");
  // Image recognitions that run out of time before one reads `imageText`.
  std::atomic<int> timeOutsLeft = 0;
  std::optional<QString> pdfText = QStringLiteral("page text");
  bool holdCalls = false;
  QSemaphore released;
  std::atomic<int> calls = 0;
  std::atomic<int> lastMaxPages = 0;
  std::atomic<qint64> lastMaxInputBytes = -1;
  // The image bytes each recognition was given, in call order.
  QList<QByteArray> images() const;

private:
  mutable std::mutex mutex_;
  QList<QByteArray> images_;
};

// Document text by extension: txt and pdf extract, docx is known but yields nothing.
class FakeExtractor final : public ItemTextExtractor {
public:
  bool canExtractText(const QUrl& url) const override;
  std::optional<QString> kindLabel(const QUrl& url) const override;
  std::optional<FileTextResult> extractText(const QString& path, qint64 maxBytes) override;

  bool pdfHasText = true;
  std::atomic<int> calls = 0;
};

QDateTime baseTime();
QUuid itemId(int n);

} // namespace olvu::test
