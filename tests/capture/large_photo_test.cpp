// A photo as large as phone cameras take them, copied as JPEG: what a capture stores of it
// and whether text recognition (the real engine) still reads it.
#include "capture/clipboard_monitor.h"
#include "capture/image_fixture.h"
#include "capture/ocr/ocr_extraction_service.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/linux/tesseract_text_recognizer.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(LargePhoto, IsStoredNoLargerThanCopiedAndItsWordsAreRead) {
  const QByteArray jpeg =
      test::photoJpeg(8000, 6000, {"HARBOUR MARKET", "NORTH STATION", "OPEN DAILY"});
  FakePasteboard pasteboard;
  pasteboard.setContents({.types = {"image/jpeg"}}, {{"image/jpeg", jpeg}});
  const std::optional<QByteArray> stored = ClipboardMonitor::readEncodedImageFromGeneralPasteboard(
      pasteboard, pasteboard.changeCount(), true);
  ASSERT_TRUE(stored.has_value());
  EXPECT_LE(stored->size(), jpeg.size());

  TesseractTextRecognizer recognizer;
  const ManualClock clock; // the time budget stands still: a loaded machine reads slowly
  const OCRExtractionService service(recognizer, {"en-US"}, clock);
  const auto result = service.extractText(*stored, qint64(10) << 20); // the default size limit
  ASSERT_TRUE(result.has_value());
  for (const char* word : {"HARBOUR", "MARKET", "NORTH", "STATION", "OPEN", "DAILY"})
    EXPECT_TRUE(result->text.contains(QLatin1String(word)))
        << word << " in " << result->text.toStdString();
}

} // namespace
} // namespace olvu
