#pragma once

#include "capture/ocr/ocr_reading.h"
#include "capture/ocr/ocr_text_regions.h"
#include "capture/ocr/ocr_time_budget.h"
#include "foundation/clock.h"
#include "model/content_enums.h"
#include "platform/text_recognizer.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace olvu {

class WorkerPool;

using OCRRegionReading = OCRReading<OCRRegionExtractionResult>;

// Recognised text of one image or PDF: one line, at most `maxOCRTextBytes` UTF-8 bytes.
struct OCRExtractionResult {
  QString text;
  OCRSourceType sourceType = OCRSourceType::Image;
  bool operator==(const OCRExtractionResult&) const = default;
};
using OCRTextReading = OCRReading<OCRExtractionResult>;

// One recognition setting tried on every image.
struct OCRRecognitionPass {
  TextRecognitionLevel level;
  bool usesLanguageCorrection;
  double minimumTextHeight; // fraction of the image height
};

// The pre-processed forms of an image that recognition tries, in order.
enum class OCRImageVariant {
  Input,
  ScaledBy2,
  ScaledBy3,
  Enhanced,
  Thresholded,
  RedChannel,
  RedChannelScaledBy1_8,
  GreenChannel,
};

// Turns images and PDF documents into one line of searchable text. A first recognition is
// returned at once when it is long enough; otherwise up to eight pre-processed variants are
// recognised with three passes each, concurrently, and the reading with the best score
// wins. Operations are synchronous, slow and never throw; callers run them off the GUI
// thread. The extract operations run every recognition on the OCR workers
// (`ocr_worker_pool.h`) while the caller waits, so they are never called from a worker. The
// service never changes after creation and may be used from several threads.
class OCRExtractionService {
public:
  static constexpr qsizetype maxOCRTextBytes = 122880;
  static constexpr int fastPathScoreThreshold = 24;
  static constexpr std::array<OCRRecognitionPass, 3> recognitionPasses{{
      {TextRecognitionLevel::Accurate, true, 0.004},
      {TextRecognitionLevel::Accurate, false, 0.004},
      {TextRecognitionLevel::Fast, false, 0.003},
  }};
  // Encoded images over the caller's byte limit are read at most this large.
  static constexpr int downsampleMaxPixelDimension = 3000;
  // Images announcing more pixels are read through the downsample path, never whole; an
  // upscaled variant above it is left out.
  static constexpr qint64 maxDecodedPixels = 40'000'000;
  // The variants of an image with more pixels are read one at a time on one worker.
  static constexpr qint64 maxSideBySidePixels = 4'000'000;
  // PDF files larger than this are not read.
  static constexpr qint64 maxPDFInputBytes = 64 * 1024 * 1024;
  // Time one image may take. The text of an image (`readText`) may use this much processor
  // time, summed over its threads, and ends after `imageWallTimeCeiling` even so: it waits
  // for a core as long as the machine is busy, and only what it uses counts, so a busy
  // machine does not make it run out of time. The positioned text someone waits for (a
  // translation) and a PDF's page have it as wall time.
  static constexpr std::chrono::milliseconds imageTimeBudget{std::chrono::seconds(20)};
  static constexpr std::chrono::milliseconds imageWallTimeCeiling{std::chrono::minutes(2)};
  // Wall time one whole PDF may take.
  static constexpr std::chrono::milliseconds pdfTimeBudget{std::chrono::seconds(120)};

  static const QStringList& supportedImageExtensions();

  // `preferredLanguages`: the user's languages, most preferred first. `workers`: where the
  // recognitions run (none: the shared OCR workers; `interactiveOCRWorkerPool()` for one a
  // user is watching). `work`: what the recognitions' processor time is read from.
  OCRExtractionService(const TextRecognizer& recognizer, const QStringList& preferredLanguages,
                       const Clock& clock = Clock::system(), WorkerPool* workers = nullptr,
                       const ThreadWorkClock& work = ThreadWorkClock::processor());
  // Shares the recogniser: a recognition a quit left running on a worker keeps it (and the
  // service) alive while whoever made them is torn down.
  OCRExtractionService(std::shared_ptr<const TextRecognizer> recognizer,
                       const QStringList& preferredLanguages, const Clock& clock = Clock::system(),
                       WorkerPool* workers = nullptr,
                       const ThreadWorkClock& work = ThreadWorkClock::processor());

  const QStringList& recognitionLanguages() const { return recognitionLanguages_; }

  // `Image` for an image extension, `Pdf` for "pdf" (any case), nothing otherwise.
  std::optional<OCRSourceType> canExtractText(const QString& filePath) const;
  // Encoded image bytes; over `maxInputBytes` (or over the pixel cap) the image is read
  // scaled down to `downsampleMaxPixelDimension`.
  std::optional<OCRExtractionResult> extractText(const QByteArray& imageData,
                                                 std::optional<qint64> maxInputBytes) const {
    return readText(imageData, maxInputBytes).result;
  }
  std::optional<OCRExtractionResult> extractText(const QImage& image) const {
    return readText(image).result;
  }
  // The same, telling a reading that ran out of time from one that found no text.
  OCRTextReading readText(const QByteArray& imageData, std::optional<qint64> maxInputBytes) const;
  OCRTextReading readText(const QImage& image) const;
  // The first max(maxPages, 1) pages of a PDF file.
  std::optional<OCRExtractionResult> extractTextFromPDF(const QString& filePath,
                                                        int maxPages) const;
  // Positioned text blocks for translation overlays: a first reading long enough is taken
  // at once, else the other passes, else the whole image pipeline as one block.
  OCRRegionReading readTextRegions(const QImage& image) const;
  std::optional<OCRRegionExtractionResult> extractTextRegions(const QImage& image) const {
    return readTextRegions(image).result;
  }

  // The building blocks, exposed for tests and benchmarks.
  std::optional<QString> recognizeText(QImage image, const OCRRecognitionPass& pass,
                                       const OCRTimeBudget& budget) const;
  std::optional<QString> recognizeText(const QImage& image, const OCRTimeBudget& budget) const;
  std::optional<QString> bestRecognizedText(const QImage& image,
                                            const std::vector<OCRImageVariant>& variants,
                                            std::optional<QString> seed,
                                            const OCRTimeBudget& budget) const;
  std::optional<OCRRegionExtractionResult> recognizeTextRegions(const QImage& image,
                                                                QSizeF imageSize,
                                                                const OCRRecognitionPass& pass,
                                                                const OCRTimeBudget& budget) const;

  // One line of text capped at `maxOCRTextBytes` (cut at a character boundary), or nothing
  // for text without visible characters.
  static std::optional<QString> normalize(const QString& text);
  // Characters plus 8 per CJK unified ideograph: Chinese readings carry more per character.
  static int score(const QString& text);
  // The variants worth trying for an image of this pixel size, in order.
  static std::vector<OCRImageVariant> imageVariants(QSize imageSize);
  static std::optional<QImage> renderVariant(const QImage& image, OCRImageVariant variant);
  // Render scale of a PDF page of this size in points: the longer side aimed at 2000
  // pixels, at most 1.8.
  static double pdfPageScale(QSizeF pageSize);

private:
  std::optional<OCRExtractionResult> extractText(const QImage& image,
                                                 const OCRTimeBudget& budget) const;
  TextRecognitionRequest request(const OCRRecognitionPass& pass, const OCRTimeBudget& budget) const;
  // The best reading of the passes over one image, which `render` makes for each pass.
  std::optional<QString> bestOfPasses(const std::function<std::optional<QImage>()>& render,
                                      const OCRTimeBudget& budget) const;

  std::shared_ptr<const TextRecognizer> sharedRecognizer_; // none: the caller keeps it
  const TextRecognizer& recognizer_;
  QStringList recognitionLanguages_;
  const Clock& clock_;
  const ThreadWorkClock& work_;
  WorkerPool& workers_;
};

} // namespace olvu
