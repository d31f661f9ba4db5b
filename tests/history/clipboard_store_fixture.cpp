/*
 * Supplies the store, the fixed time and ids, and the fake services used by the history tests. The
 * fixture opens a real store file in its own folder, and its helpers insert, save and fetch
 * through the main context. The fakes judge files by suffix alone and answer from public fields
 * that a test sets beforehand, while their atomic counters and the locked image list can be read
 * as calls run on other threads.
 */
#include "history/clipboard_store_fixture.h"

#include "store/store_schema.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace olvu::test {

QDateTime baseTime() {
  return QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
}

QUuid itemId(int n) {
  // Pads the number with zeros to the 12 digits of the last group, so 42 ends in 000000000042.
  // Decimal digits are valid hex digits, so the id parses and different non-negative numbers give
  // different ids.
  return QUuid(QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

ClipboardStoreFixture::ClipboardStoreFixture() : clock(baseTime()) {
  storePath = dir.file(QStringLiteral("clipboard-local.store"));
  auto opened = StoreSchema::makeDataContainer(storePath);
  if (!opened) ADD_FAILURE() << opened.error().description.toStdString();
  container = *opened;
  context = *container->mainContext();
}

StoredClipboardItem ClipboardStoreFixture::add(ClipboardItemValues values) {
  auto stored = context->insert(ClipboardItem(values));
  EXPECT_TRUE(context->save().has_value());
  return stored;
}

std::vector<ClipboardItem> ClipboardStoreFixture::all() {
  std::vector<ClipboardItem> items;
  auto rows = context->fetch(persistence::FetchDescriptor<ClipboardItem>().withPayload());
  for (auto& row : rows.value())
    items.push_back(std::move(row.object));
  return items;
}

std::optional<ClipboardItem> ClipboardStoreFixture::find(const QUuid& id) {
  // Fetches everything again on each call, so a test has to call it anew to see a later change.
  for (auto& item : all()) {
    if (item.id == id) return item;
  }
  return std::nullopt;
}

std::optional<OCRSourceType> FakeOcr::canExtractText(const QUrl& url) const {
  const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
  if (suffix == QLatin1String("pdf")) return OCRSourceType::Pdf;
  if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg")) return OCRSourceType::Image;
  return std::nullopt;
}

ItemOcrReading FakeOcr::extractText(const QByteArray& imageData,
                                    std::optional<qint64> maxInputBytes) {
  {
    // The lock ends before the wait below. If it were kept, reading the image list would block for
    // as long as a call is held.
    std::lock_guard lock(mutex_);
    images_ << imageData;
  }
  // Counted before the hold, so a test can wait for the count and know that the call has started.
  ++calls;
  lastMaxInputBytes = maxInputBytes.value_or(-1);
  if (holdCalls) released.acquire();
  if (timeOutsLeft > 0) {
    --timeOutsLeft;
    // The second value reports a time-out, unlike the empty reading below, which means no text was
    // found. With one time-out left, the first call ends here and the second gives the text.
    return {std::nullopt, true};
  }
  if (!imageText) return {};
  return {OCRResult{*imageText, OCRSourceType::Image}};
}

QList<QByteArray> FakeOcr::images() const {
  std::lock_guard lock(mutex_);
  return images_;
}

std::optional<OCRResult> FakeOcr::extractTextFromPDF(const QString&, int maxPages) {
  ++calls;
  lastMaxPages = maxPages;
  if (holdCalls) released.acquire();
  if (!pdfText) return std::nullopt;
  return OCRResult{*pdfText, OCRSourceType::Pdf};
}

bool FakeExtractor::canExtractText(const QUrl& url) const {
  return kindLabel(url).has_value();
}

std::optional<QString> FakeExtractor::kindLabel(const QUrl& url) const {
  const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
  if (suffix == QLatin1String("pdf")) return QStringLiteral("PDF");
  if (suffix == QLatin1String("txt")) return QStringLiteral("Text");
  if (suffix == QLatin1String("docx")) return QStringLiteral("Word");
  return std::nullopt;
}

// The size limit is ignored here, and the call is counted even if nothing is extracted.
std::optional<FileTextResult> FakeExtractor::extractText(const QString& path, qint64) {
  ++calls;
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("txt"))
    return FileTextResult{QStringLiteral("Text"), QStringLiteral("file words")};
  if (suffix == QLatin1String("pdf") && pdfHasText) {
    return FileTextResult{QStringLiteral("PDF"), QStringLiteral("pdf words")};
  }
  return std::nullopt;
}

} // namespace olvu::test
