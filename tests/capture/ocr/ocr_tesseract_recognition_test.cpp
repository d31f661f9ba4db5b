// Recognition with the real Tesseract engine on images drawn here, so that the engine
// setup, language models, word joining and the service's passes are checked end to end.
#include "capture/ocr/ocr_extraction_service.h"
#include "foundation/manual_clock.h"
#include "foundation/quit_signal.h"
#include "platform/linux/tesseract_library.h"
#include "platform/linux/tesseract_text_recognizer.h"

#include <QFont>
#include <QPainter>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace olvu {
namespace {

QImage renderedLines(const QStringList& lines, int pixelSize = 34) {
  QImage image(1100, 80 + 70 * lines.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(pixelSize);
  painter.setFont(font);
  painter.setPen(Qt::black);
  for (int i = 0; i < lines.size(); ++i)
    painter.drawText(40, 80 + 70 * i, lines[i]);
  return image;
}

class OCRTesseractRecognitionTest : public ::testing::Test {
protected:
  TesseractTextRecognizer recognizer;
  // The image budget stands still: these tests check what is read, and a loaded test machine
  // (sanitizers, many tests at once) must not turn a slow read into an empty one.
  ManualClock clock;
};

// A quit gives a recognition up at once: nothing of the image is read (it is recognised again
// at the next start).
TEST_F(OCRTesseractRecognitionTest, AQuitGivesTheRecognitionUp) {
  const OCRExtractionService service(recognizer, {"en-US"}, clock);
  const QImage image = renderedLines({"The quick brown fox jumps over the lazy dog"});
  ASSERT_TRUE(service.extractText(image));
  QuitSignal::raise();
  const auto lower = qScopeGuard([] { QuitSignal::resetForTesting(); });
  const auto result = service.extractText(image);
  EXPECT_FALSE(result && result->text.contains(QLatin1String("fox")));
}

TEST_F(OCRTesseractRecognitionTest, ReadsEnglishAndChineseLines) {
  ASSERT_TRUE(recognizer.installedModels().contains("eng"));
  ASSERT_TRUE(recognizer.installedModels().contains("chi_sim"));
  const OCRExtractionService service(recognizer, {"en-US"}, clock);
  const auto result = service.extractText(renderedLines(
      {"The quick brown fox jumps over the lazy dog", "今天天气很好，我们去公园散步"}));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->text.toStdString(),
            "The quick brown fox jumps over the lazy dog 今天天气很好，我们去公园散步");
}

TEST_F(OCRTesseractRecognitionTest, ReadsMixedLinesWithChineseFirst) {
  const OCRExtractionService service(recognizer, {"zh-CN"}, clock);
  const auto result = service.extractText(renderedLines(
      {"我们使用 Tesseract 识别中文和 English 文本", "今天天气很好，我们去公园散步"}));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->text.toStdString(),
            "我们使用 Tesseract 识别中文和 English 文本 今天天气很好，我们去公园散步");
}

TEST_F(OCRTesseractRecognitionTest, ReadsRegionsAsBlocks) {
  const OCRExtractionService service(recognizer, {"en-US"}, clock);
  QImage image(1200, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(30);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(40, 60, "Left column heading");
    painter.drawText(700, 60, "Right column text");
    painter.drawText(40, 240, "Footer line far below");
  }
  const auto result = service.extractTextRegions(image);
  ASSERT_TRUE(result);
  QStringList blocks;
  for (const auto& region : result->regions)
    blocks.append(region.text);
  EXPECT_EQ(blocks.join(u'|').toStdString(),
            "Left column heading|Right column text|Footer line far below");
  EXPECT_NEAR(result->regions[1].rect.left(), 700, 8);
}

// The engine's library opens at the first recognition, not when the program starts or makes
// its recognizer (a suite of its own, so that it starts in a process that has recognised
// nothing yet).
TEST(TesseractLibraryLoading, OpensAtTheFirstRecognition) {
  if (TesseractLibrary::isOpen()) GTEST_SKIP() << "an earlier test in this process recognised";
  const TesseractTextRecognizer recognizer;
  ASSERT_TRUE(recognizer.installedModels().contains("eng"));
  EXPECT_FALSE(TesseractLibrary::isOpen());

  // An empty image or no time asks nothing of the engine.
  EXPECT_FALSE(recognizer.recognize(QImage(), {}));
  EXPECT_FALSE(TesseractLibrary::isOpen());

  ManualClock clock;
  const OCRExtractionService service(recognizer, {"en-US"}, clock);
  const auto result = service.extractText(renderedLines({"Opened when first needed"}));
  EXPECT_TRUE(TesseractLibrary::isOpen());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->text.toStdString(), "Opened when first needed");
}

} // namespace
} // namespace olvu
