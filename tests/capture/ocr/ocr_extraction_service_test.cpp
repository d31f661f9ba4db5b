/*
 * Drives the text recognition service with a fake recogniser whose responder scripts the answers
 * and, where a budget matters, moves a manual clock, so that no engine runs and no budget is
 * waited out. The recorded calls then show how many recognitions ran, at what image size and with
 * what request. The tests go from whole images through variants, filters, size limits and time
 * budgets to worker threads, PDF pages and text regions. Responders run on worker threads rather
 * than the test's own, so the counters and sets they share are atomic or kept under a mutex.
 */
#include "capture/ocr/ocr_extraction_service.h"

#include "capture/ocr/ocr_time_budget.h"
#include "capture/ocr/ocr_worker_pool.h"
#include "foundation/manual_clock.h"
#include "manual_work_clock_fixture.h"
#include "platform/fake/fake_text_recognizer.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace olvu {
namespace {

using Lines = std::vector<RecognizedTextLine>;

// The box matters only to the region tests; elsewhere a test looks at the text alone.
Lines oneLine(const QString& text) {
  return {{text, QRectF(0, 0, 10, 10)}};
}

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// Random pixels hardly compress, so the PNG stays near three bytes a pixel: about 6.5 MB for 3600
// x 600. The mask sets the top byte, which keeps each pixel opaque.
QImage noisyImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  auto* random = QRandomGenerator::global();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      row[x] = random->generate() | 0xFF000000u;
  }
  return image;
}

// The order of the members matters: the work clock refers to the manual clock and the service is
// built from all that stands above it, so it has to be made last and destroyed first. With both
// kinds of time read off one clock, a single advance spends processor time and wall time alike.
class OCRExtractionServiceTest : public ::testing::Test {
protected:
  FakeTextRecognizer recognizer;
  ManualClock clock;
  ManualWorkClock work{clock}; // the time that passes is all work
  OCRExtractionService service{recognizer, {"en-GB"}, clock, nullptr, work};
};

// A recognition a quit left running on a worker holds the service; whoever made the service
// and its recogniser is torn down meanwhile. The service keeps the recogniser it was given
// alive until the recognition is done with it.
TEST(OCRExtractionServiceOwnershipTest, ARunningRecognitionKeepsTheRecognizerAfterItsMakerLetGo) {
  auto recognizer = std::make_shared<FakeTextRecognizer>();
  QSemaphore entered;
  QSemaphore release;
  recognizer->setResponder([&](const QImage&, const TextRecognitionRequest&) {
    entered.release();
    release.acquire();
    return oneLine("thirty latin characters here..");
  });
  auto service = std::make_shared<const OCRExtractionService>(recognizer, QStringList{"en-GB"});
  std::optional<OCRExtractionResult> result;
  // The closure holds its own reference to the service, as a job left running would. The result is
  // written on this thread and read only after the join.
  std::thread worker([job = service, &result] {
    result = job->extractText(QImage(400, 300, QImage::Format_RGB32));
  });
  // Without this wait the makers' references could be dropped before the recognition has begun,
  // and the test would not show what a running one keeps alive.
  ASSERT_TRUE(entered.tryAcquire(1, 10000));
  const std::weak_ptr<FakeTextRecognizer> watched = recognizer;
  recognizer.reset();
  service.reset();
  EXPECT_FALSE(watched.expired());
  // One permit lets the waiting recognition go; the others keep any further call of the responder
  // from blocking, which would hang the join.
  release.release(8);
  worker.join();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->text, "thirty latin characters here..");
  // The joined thread has destroyed its closure and with it the last reference to the service, so
  // nothing may hold the recogniser any longer.
  EXPECT_TRUE(watched.expired());
}

// The extension is matched without regard to case, and the files need not exist. A vector image
// and a name with no extension both give no type.
TEST_F(OCRExtractionServiceTest, TellsImagesAndPdfsByExtension) {
  const struct {
    const char* path;
    std::optional<OCRSourceType> type;
  } cases[] = {
      {"/tmp/Report.PDF", OCRSourceType::Pdf}, {"/tmp/photo.JPG", OCRSourceType::Image},
      {"/tmp/a.heic", OCRSourceType::Image},   {"/tmp/a.webp", OCRSourceType::Image},
      {"/tmp/scan.svg", std::nullopt},         {"/tmp/noextension", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(service.canExtractText(c.path), c.type) << c.path;
}

// A first reading of 30 characters is enough to skip the variants, hence the single call. It also
// pins the request made for that first reading: the preferred en-GB reaches the recogniser as
// en-US, and both time limits are still whole because the clock has not moved.
TEST_F(OCRExtractionServiceTest, ReturnsALongFirstReadingAtOnce) {
  recognizer.setResponder([](const QImage&, const TextRecognitionRequest&) {
    return oneLine("thirty latin characters here..");
  });
  const auto result = service.extractText(QImage(400, 300, QImage::Format_RGB32));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->text, "thirty latin characters here..");
  EXPECT_EQ(result->sourceType, OCRSourceType::Image);
  const auto calls = recognizer.calls();
  ASSERT_EQ(calls.size(), 1);
  const TextRecognitionRequest& request = calls[0].request;
  EXPECT_EQ(request.level, TextRecognitionLevel::Accurate);
  EXPECT_TRUE(request.usesLanguageCorrection);
  EXPECT_DOUBLE_EQ(request.minimumTextHeight, 0.004);
  EXPECT_EQ(request.languages.first(), "en-US");
  EXPECT_EQ(request.processorTimeLimit, OCRExtractionService::imageTimeBudget);
  EXPECT_EQ(request.timeLimit, OCRExtractionService::imageWallTimeCeiling);
}

TEST_F(OCRExtractionServiceTest, ShortFirstReadingRunsEveryVariantAndPassAndKeepsTheBest) {
  // 20 characters: below the fast-path score. The doubled image reads Chinese, which scores
  // highest.
  recognizer.setResponder([](const QImage& image, const TextRecognitionRequest&) {
    // Only the copy scaled by 2 is 2000 wide; the other enlarged ones are 1800 and 3000. Four
    // Chinese characters thus have to outscore twenty Latin ones.
    if (image.width() == 2000) return oneLine("识别中文");
    return oneLine("twenty characters ok");
  });
  const auto result = service.extractText(QImage(1000, 1500, QImage::Format_RGB32));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->text, "识别中文");
  // The first reading, then the eight variants of a 1000 x 1500 image with three passes each: 25
  // calls.
  EXPECT_EQ(recognizer.calls().size(), 1 + 8 * 3);
}

// No responder is set, so the first image is recognised without any text coming back; the second
// is null and has no pixels to read.
TEST_F(OCRExtractionServiceTest, NothingReadAnywhereGivesNothing) {
  EXPECT_FALSE(service.extractText(QImage(50, 50, QImage::Format_RGB32)));
  EXPECT_FALSE(service.extractText(QImage()));
}

// The three passes answer "ab", "abc" and "xyz". The second beats the first by its length, while
// the fast pass only equals it and so must not replace it. The clock stands still, so the five
// seconds leave room for all three.
TEST_F(OCRExtractionServiceTest, BestPassNeedsAStrictlyGreaterScore) {
  recognizer.setResponder([](const QImage&, const TextRecognitionRequest& request) {
    if (request.level == TextRecognitionLevel::Fast) return oneLine("xyz");
    return oneLine(request.usesLanguageCorrection ? "ab" : "abc");
  });
  const OCRTimeBudget budget(clock, std::chrono::seconds(5));
  EXPECT_EQ(service.recognizeText(QImage(10, 10, QImage::Format_RGB32), budget), "abc");
}

// The enlarged copies drop out as the short side grows: at 1000 all of them are made, at 1500 the
// one scaled by 3 is gone, and at 2500 none is left. The long screenshot has a short side of 1000
// too, but even scaled by 1.8 it would be 1800 x 36000, nearly 65 megapixels.
TEST_F(OCRExtractionServiceTest, VariantsDependOnTheShortSide) {
  using V = OCRImageVariant;
  const struct {
    QSize size;
    std::vector<V> variants;
  } cases[] = {
      {{1000, 1500},
       {V::Input, V::ScaledBy2, V::ScaledBy3, V::Enhanced, V::Thresholded, V::RedChannel,
        V::RedChannelScaledBy1_8, V::GreenChannel}},
      {{1500, 3000},
       {V::Input, V::ScaledBy2, V::Enhanced, V::Thresholded, V::RedChannel,
        V::RedChannelScaledBy1_8, V::GreenChannel}},
      {{2500, 4000}, {V::Input, V::Enhanced, V::Thresholded, V::RedChannel, V::GreenChannel}},
      // A long screenshot: upscaled copies would pass the pixel cap.
      {{1000, 20000}, {V::Input, V::Enhanced, V::Thresholded, V::RedChannel, V::GreenChannel}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OCRExtractionService::imageVariants(c.size), c.variants) << c.size.width();
}

// The pixels are never filled in, since only the sizes are compared. The factor 1.8 turns 100 x 60
// into 180 x 108.
TEST_F(OCRExtractionServiceTest, VariantsRenderAtTheirSizes) {
  const QImage image(100, 60, QImage::Format_ARGB32);
  const struct {
    OCRImageVariant variant;
    QSize size;
  } cases[] = {
      {OCRImageVariant::Input, {100, 60}},
      {OCRImageVariant::ScaledBy2, {200, 120}},
      {OCRImageVariant::ScaledBy3, {300, 180}},
      {OCRImageVariant::Enhanced, {100, 60}},
      {OCRImageVariant::RedChannelScaledBy1_8, {180, 108}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OCRExtractionService::renderVariant(image, c.variant)->size(), c.size);
}

// One dark pixel on a light grey ground has to survive each filter. The ground must move from 230
// to above 240 while the pixel stays below 60, so a filter that inverts, or that blurs the pixel
// into its surroundings, fails here. The second probe, at (3, 3), lies well away from the dark
// pixel.
TEST_F(OCRExtractionServiceTest, FiltersKeepDarkTextDarkOnLightGround) {
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(QColor(230, 230, 230));
  image.setPixel(20, 10, qRgb(40, 40, 40));
  for (const auto variant : {OCRImageVariant::Enhanced, OCRImageVariant::Thresholded,
                             OCRImageVariant::RedChannel, OCRImageVariant::GreenChannel}) {
    const QImage out = *OCRExtractionService::renderVariant(image, variant);
    EXPECT_EQ(out.format(), QImage::Format_Grayscale8);
    EXPECT_LT(qGray(out.pixel(20, 10)), 60);
    EXPECT_GT(qGray(out.pixel(3, 3)), 240);
  }
}

// The limit is inclusive: data of exactly that many bytes is read at full size, and one byte over
// it is scaled down. The longer side then becomes 3000, so 3600 x 600 is divided by 1.2 to give
// 3000 x 500. Bytes that are no image give nothing, even without a limit.
TEST_F(OCRExtractionServiceTest, DataOverTheByteLimitIsReadScaledDown) {
  const QByteArray png = encoded(noisyImage(3600, 600), "PNG");
  recognizer.setResponder([](const QImage&, const TextRecognitionRequest&) {
    return oneLine("a reading long enough to stop at once");
  });
  ASSERT_TRUE(service.extractText(png, png.size() - 1));
  ASSERT_TRUE(service.extractText(png, std::nullopt));
  ASSERT_TRUE(service.extractText(png, png.size()));
  const auto calls = recognizer.calls();
  ASSERT_EQ(calls.size(), 3);
  EXPECT_EQ(calls[0].imageSize, QSize(3000, 500));
  EXPECT_EQ(calls[1].imageSize, QSize(3600, 600));
  EXPECT_EQ(calls[2].imageSize, QSize(3600, 600));
  EXPECT_FALSE(service.extractText(QByteArray("not an image"), std::nullopt));
}

TEST_F(OCRExtractionServiceTest, HugeDimensionsAreNeverDecodedWhole) {
  recognizer.setResponder([](const QImage&, const TextRecognitionRequest&) {
    return oneLine("a reading long enough to stop at once");
  });
  QImage huge(8000, 5001, QImage::Format_Grayscale8); // 40.008 megapixels
  huge.fill(255);
  // Both are decoded straight to the downsampled size, without a byte limit.
  const QByteArray png = encoded(huge, "PNG");
  // The plain white picture is tiny as a file, so its size in bytes says nothing of the pixels it
  // decodes to; the dimensions alone have to bring about the scaling. The height comes to 5001 *
  // 3000 / 8000 = 1875.4, hence 1875.
  EXPECT_LT(png.size(), 200 * 1024);
  ASSERT_TRUE(service.extractText(png, std::nullopt));
  ASSERT_TRUE(service.extractText(encoded(huge, "JPEG"), std::nullopt));
  const auto calls = recognizer.calls();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0].imageSize, QSize(3000, 1875));
  EXPECT_EQ(calls[1].imageSize, QSize(3000, 1875));
}

// The first reading uses up the whole budget and is too short to be taken at once, so the variants
// would normally follow. None may start, yet the short text is still returned rather than lost.
TEST_F(OCRExtractionServiceTest, StopsRecognisingWhenTheImageBudgetIsSpent) {
  recognizer.setResponder([this](const QImage&, const TextRecognitionRequest&) {
    clock.advance(OCRExtractionService::imageTimeBudget);
    return oneLine("short reading");
  });
  const auto result = service.extractText(QImage(800, 600, QImage::Format_RGB32));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->text, "short reading");
  EXPECT_EQ(recognizer.calls().size(), 1);
}

TEST_F(OCRExtractionServiceTest, SkipsAPassThatCannotFinishInWhatIsLeftAndKeepsTheBestSoFar) {
  // Each pass takes 8 s of a 20 s budget: after two, 4 s are left, less than a pass takes.
  recognizer.setResponder([this](const QImage&, const TextRecognitionRequest& request) {
    clock.advance(std::chrono::seconds(8));
    return oneLine(request.usesLanguageCorrection ? "ab" : "abc");
  });
  const OCRTimeBudget budget(clock, OCRExtractionService::imageTimeBudget);
  // The second pass's "abc" has replaced "ab" by the time the third is skipped.
  EXPECT_EQ(service.recognizeText(QImage(10, 10, QImage::Format_RGB32), budget), "abc");
  EXPECT_EQ(recognizer.calls().size(), 2);
}

// One pass takes 12 s of the 20 s budget, so the 8 s left are too few for another of the same
// length. The one region found is returned without the remaining passes.
TEST_F(OCRExtractionServiceTest, RegionPassesStopWhenThePreviousTookLongerThanWhatIsLeft) {
  recognizer.setResponder([this](const QImage&, const TextRecognitionRequest&) {
    clock.advance(std::chrono::seconds(12));
    return oneLine("one region");
  });
  const auto result = service.extractTextRegions(QImage(400, 300, QImage::Format_RGB32));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->text, "one region");
  EXPECT_EQ(recognizer.calls().size(), 1);
}

// Both the positioned reading and the one line of text.
TEST_F(OCRExtractionServiceTest, ReadingsToldApartByWhyNothingCameBack) {
  struct Case {
    const char* name;
    std::chrono::milliseconds eachTakes;
    // The two empty answers differ: an empty list means the recogniser finished and saw no text,
    // while no value at all means it gave no reading. At 100 ms each, 200 readings would fit in
    // the budget, so the empty picture is not reported as out of time; a single reading of 21 s
    // already passes the 20 s.
    std::optional<Lines> answer;
    bool found, timedOut;
  } cases[] = {
      {"a sentence at once", std::chrono::seconds(1), oneLine("Una frase larga en castellano"),
       true, false},
      {"nothing on the picture", std::chrono::milliseconds(100), Lines{}, false, false},
      // Every reading cut off by the time limit: a slow machine, not an empty picture.
      {"out of time", std::chrono::seconds(21), std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTextRecognizer fake;
    const OCRExtractionService reading(fake, {"es-ES"}, clock, nullptr, work);
    fake.setResponder([&](const QImage&, const TextRecognitionRequest&) {
      clock.advance(c.eachTakes);
      return c.answer;
    });
    const OCRRegionReading result = reading.readTextRegions(QImage(600, 200, QImage::Format_RGB32));
    EXPECT_EQ(result.result.has_value(), c.found);
    EXPECT_EQ(result.timedOut, c.timedOut);
    // A reading long enough is taken at once: one recognition, not every pass.
    if (c.found) {
      EXPECT_EQ(fake.calls().size(), 1);
    }
    const OCRTextReading text = reading.readText(QImage(600, 200, QImage::Format_RGB32));
    EXPECT_EQ(text.result.has_value(), c.found);
    EXPECT_EQ(text.timedOut, c.timedOut);
  }
}

// An image's text counts the processor time its recognitions use, not the time a busy
// machine keeps them waiting; a recognition that makes no progress still ends at the ceiling.
TEST(OCRExtractionServiceBudgetTest, ABusyMachineDoesNotMakeAPictureRunOutOfTime) {
  using std::chrono::seconds;
  // The first case takes 25 s by the wall, more than the 20 s budget, but works for only 2 s of it
  // and so must succeed. The second passes the processor budget by one second, and the third
  // passes only the wall-time ceiling.
  const struct {
    const char* name;
    seconds wall, work; // what each recognition takes
    bool found, timedOut;
  } cases[] = {
      {"kept waiting for a core", seconds(25), seconds(2), true, false},
      {"working past its processor time", seconds(30), seconds(21), false, true},
      {"stuck past the wall-time ceiling", seconds(130), seconds(1), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two separate clocks, unlike the fixture's one, let waiting and working move at different
    // rates.
    ManualClock wall;
    ManualClock worked;
    const ManualWorkClock work(worked);
    FakeTextRecognizer fake;
    // As the engine does: a recognition past either limit is cut off and reads nothing.
    fake.setResponder([&](const QImage&, const TextRecognitionRequest& request) {
      wall.advance(c.wall);
      worked.advance(c.work);
      if (c.wall > request.timeLimit || c.work > request.processorTimeLimit)
        return std::optional<Lines>();
      return std::optional(oneLine("thirty latin characters here.."));
    });
    const OCRExtractionService service(fake, {"en-GB"}, wall, nullptr, work);
    const OCRTextReading reading = service.readText(QImage(400, 300, QImage::Format_RGB32));
    EXPECT_EQ(reading.result.has_value(), c.found);
    EXPECT_EQ(reading.timedOut, c.timedOut);
  }
}

TEST_F(OCRExtractionServiceTest, AWatchedRecognitionDoesNotWaitBehindTheSharedWorkers) {
  // Both shared workers busy with the history's pictures. The semaphores are shared with the
  // jobs: a job may reach its acquire after this test has returned, and one left waiting on
  // a destroyed semaphore would hold the worker (the only one on a two-core machine) and
  // hang the next test.
  const auto busy = std::make_shared<QSemaphore>();
  const auto release = std::make_shared<QSemaphore>();
  // One blocking job for each thread fills the shared pool, and the wait below makes sure that all
  // of them hold their thread before the watched reading starts.
  for (int i = 0; i < ocrWorkerPool().maxThreads(); ++i)
    ocrWorkerPool().start([busy, release] {
      busy->release();
      release->acquire();
    });
  ASSERT_TRUE(busy->tryAcquire(ocrWorkerPool().maxThreads(), 10000));
  recognizer.setResponder([](const QImage&, const TextRecognitionRequest&) {
    return oneLine("Una frase en castellano");
  });
  const OCRExtractionService watched(recognizer, {"es-ES"}, clock, &interactiveOCRWorkerPool());
  std::promise<OCRRegionReading> promise;
  std::future<OCRRegionReading> reading = promise.get_future();
  // The reading runs on a thread of its own so that one stuck behind the shared workers shows up
  // as a failed wait after ten seconds instead of hanging the test.
  std::thread caller(
      [&] { promise.set_value(watched.readTextRegions(QImage(600, 200, QImage::Format_RGB32))); });
  const bool answered = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // The workers are let go before the join, so that a reading that did queue behind them can still
  // finish. The check comes after the join because leaving the test early with a joinable thread
  // would end the program.
  release->release(ocrWorkerPool().maxThreads());
  caller.join();
  ASSERT_TRUE(answered);
  EXPECT_TRUE(reading.get().result);
}

TEST_F(OCRExtractionServiceTest, RecognitionsRunOnTheOCRWorkersOnly) {
  // Engines stay with the thread that started them, so none may start on the caller's.
  std::mutex mutex;
  QSet<QThread*> threads;
  recognizer.setResponder([&](const QImage&, const TextRecognitionRequest&) {
    std::lock_guard lock(mutex);
    threads.insert(QThread::currentThread());
    return oneLine("short");
  });
  ASSERT_TRUE(service.extractText(QImage(400, 300, QImage::Format_RGB32)));
  ASSERT_TRUE(service.extractTextRegions(QImage(400, 300, QImage::Format_RGB32)));
  // The text takes one first reading and eight variants of three passes, and the regions three
  // passes more: 28 calls. Since "short" counts as a region found, the regions do not fall back to
  // the full pipeline.
  EXPECT_EQ(recognizer.calls().size(), 1 + 8 * 3 + 3);
  EXPECT_FALSE(threads.contains(QThread::currentThread()));
}

TEST_F(OCRExtractionServiceTest, ALargeImagesVariantsAreReadOneAfterAnotherByOneWorker) {
  // Two workers reading a large image side by side each hold an engine set and a variant
  // (a pixel bomb read at 3000 x 3000 peaked at +450 MB that way).
  std::mutex mutex;
  int running = 0, mostAtOnce = 0;
  QSet<QThread*> threads;
  recognizer.setResponder([&](const QImage&, const TextRecognitionRequest&) {
    {
      std::lock_guard lock(mutex);
      mostAtOnce = std::max(mostAtOnce, ++running);
      threads.insert(QThread::currentThread());
    }
    // Holding each recognition for a moment, outside the lock, gives a second worker the time to
    // overlap with it and be counted.
    QThread::msleep(2);
    std::lock_guard lock(mutex);
    --running;
    return oneLine("short");
  });
  // The image has 4.2 million pixels, and the check below keeps the test meaningful should the
  // bound for reading side by side be raised past that.
  const QSize large(2100, 2000);
  ASSERT_GT(qint64(large.width()) * large.height(), OCRExtractionService::maxSideBySidePixels);
  const QImage image(large, QImage::Format_RGB32);
  const auto variants = OCRExtractionService::imageVariants(large);
  ASSERT_GT(variants.size(), 1u);
  const OCRTimeBudget budget(clock, OCRExtractionService::imageTimeBudget);
  (void)service.bestRecognizedText(image, variants, std::nullopt, budget);
  // The variants are asked for directly, so there is no first reading to add to the three passes
  // of each.
  EXPECT_EQ(recognizer.calls().size(), variants.size() * 3);
  EXPECT_EQ(mostAtOnce, 1);
  EXPECT_EQ(threads.size(), 1);
}

TEST_F(OCRExtractionServiceTest, RenderedVariantsReachTheRecogniserAsTheOnlyCopy) {
  // Only then can the recogniser drop the pixels once its engine has its own copy; a
  // variant kept by the service would sit in memory through the whole pass.
  const QSize inputSize(400, 300);
  std::mutex mutex;
  int rendered = 0;
  int shared = 0;
  recognizer.setResponder([&](const QImage& image, const TextRecognitionRequest&) {
    std::lock_guard lock(mutex);
    // Tells a rendered variant from the input, which is 400 x 300 in RGB32: enlarged copies differ
    // in size, and the filtered ones of equal size are greyscale. QImage shares its pixels between
    // copies, so an image that is not detached has another holder somewhere.
    if (image.size() != inputSize || image.format() == QImage::Format_Grayscale8) {
      ++rendered;
      if (!image.isDetached()) ++shared;
    }
    return oneLine("short");
  });
  ASSERT_TRUE(service.extractText(QImage(inputSize, QImage::Format_RGB32)));
  EXPECT_EQ(rendered, 7 * 3); // every variant but the input itself, three passes each
  EXPECT_EQ(shared, 0);
}

// The longer side is aimed at 2000 pixels. For 842 points that would take a factor of 2.4, which
// is capped at 1.8, while 3000 points are shrunk by two thirds to fit. An empty page size gets the
// cap instead of a division by zero.
TEST_F(OCRExtractionServiceTest, PdfPageScaleAimsAt2000PixelsUpTo1_8) {
  EXPECT_DOUBLE_EQ(OCRExtractionService::pdfPageScale({595, 842}), 1.8);
  EXPECT_DOUBLE_EQ(OCRExtractionService::pdfPageScale({2000, 3000}), 2000.0 / 3000.0);
  EXPECT_DOUBLE_EQ(OCRExtractionService::pdfPageScale({0, 0}), 1.8);
}

// Writes a document whose pages have exactly the given size in points, with no margins. The writer
// starts on its first page, so a new one is begun only from the second on. Ending the painter
// completes the file before its path is handed out.
QString writePdf(const test::TempDir& dir, int pages, QSizeF pointSize) {
  const QString path = dir.file("doc.pdf");
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(pointSize, QPageSize::Point));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  for (int page = 0; page < pages; ++page) {
    if (page > 0) writer.newPage();
    painter.drawRect(100, 100, 500, 500);
  }
  painter.end();
  return path;
}

TEST_F(OCRExtractionServiceTest, PdfPagesAreReadUpToTheLimitAtTheirScale) {
  test::TempDir dir;
  const QString a4 = writePdf(dir, 17, {595, 842});
  // Numbers the recognitions as they come. Each answer is long enough to be taken at once, so a
  // page costs one call and the joined text shows that the pages were read in order.
  std::atomic<int> page = 0;
  recognizer.setResponder([&page](const QImage&, const TextRecognitionRequest&) {
    return oneLine(QStringLiteral("page %1 reads long enough").arg(++page));
  });
  const auto result = service.extractTextFromPDF(a4, 15);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->sourceType, OCRSourceType::Pdf);
  EXPECT_TRUE(result->text.startsWith("page 1 reads long enough page 2 "));
  EXPECT_TRUE(result->text.endsWith("page 15 reads long enough"));
  const auto calls = recognizer.calls();
  ASSERT_EQ(calls.size(), 15);
  // At the capped scale 595 x 842 points become 1071 x 1515.6 pixels, rounded to 1516.
  EXPECT_EQ(calls[0].imageSize, QSize(1071, 1516));

  // A limit of 0 still reads one page, which brings the 15 calls to 16.
  ASSERT_TRUE(service.extractTextFromPDF(a4, 0));
  EXPECT_EQ(recognizer.calls().size(), 16);

  const QString large = writePdf(dir, 1, {2000, 3000});
  ASSERT_TRUE(service.extractTextFromPDF(large, 15));
  // 2000 x 3000 points scaled by two thirds: 1333.3 is rounded down and the longer side is exactly
  // 2000.
  EXPECT_EQ(recognizer.calls().back().imageSize, QSize(1333, 2000));
}

TEST_F(OCRExtractionServiceTest, PdfWithoutTextOrNotAPdfGivesNothing) {
  test::TempDir dir;
  // Small pages: rendering and reading blank pages at A4 size finds nothing either, only slower.
  EXPECT_FALSE(service.extractTextFromPDF(writePdf(dir, 2, {200, 283}), 15));
  // A PDF header with nothing valid behind it, and then a folder in place of a file: both end in
  // no result.
  EXPECT_FALSE(service.extractTextFromPDF(dir.write("fake.pdf", "%PDF-1.4 broken"), 15));
  EXPECT_FALSE(service.extractTextFromPDF(dir.path(), 15));
}

TEST_F(OCRExtractionServiceTest, RegionsComeFromTheBestPassInImagePoints) {
  recognizer.setResponder([](const QImage&, const TextRecognitionRequest& request) {
    if (request.level == TextRecognitionLevel::Fast) return Lines{};
    // The first two lines start at the same left edge with a gap of 6 between them and become one
    // block; the third is far to the right and stays alone. Blank text and a box without height
    // are dropped.
    return Lines{{"First line", QRectF(10, 10, 200, 20)},
                 {"second line", QRectF(10, 36, 180, 20)},
                 {"far right", QRectF(700, 10, 150, 20)},
                 {"  ", QRectF(10, 80, 100, 20)},
                 {"flat", QRectF(10, 90, 100, 0)}};
  });
  const auto result = service.extractTextRegions(QImage(900, 300, QImage::Format_RGB32));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->imageSize, QSizeF(900, 300));
  ASSERT_EQ(result->regions.size(), 2u);
  EXPECT_EQ(result->regions[0].text, "First line second line");
  // The union of both lines: from y = 10 to 36 + 20 = 56, so 46 high, and as wide as the wider
  // line.
  EXPECT_EQ(result->regions[0].rect, QRectF(10, 10, 200, 46));
  EXPECT_EQ(result->regions[1].text, "far right");
  EXPECT_EQ(result->text, "First line second line far right");
}

TEST_F(OCRExtractionServiceTest, RegionsFallBackToTheFullPipelineAsOneRegion) {
  std::atomic<int> call = 0;
  recognizer.setResponder([&call](const QImage&, const TextRecognitionRequest&) {
    // The three region passes find nothing, so the fourth call is the full pipeline's first
    // reading. Its text has no positions, which is why the one region covers the whole image and
    // takes the image's height as its line height. The line break becomes a space.
    return ++call <= 3 ? Lines{} : oneLine("found by the full pipeline\nat last");
  });
  const auto result = service.extractTextRegions(QImage(640, 480, QImage::Format_RGB32));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->text, "found by the full pipeline at last");
  ASSERT_EQ(result->regions.size(), 1u);
  EXPECT_EQ(result->regions[0].rect, QRectF(0, 0, 640, 480));
  EXPECT_EQ(result->regions[0].sourceLineHeight, 480);
}

} // namespace
} // namespace olvu
