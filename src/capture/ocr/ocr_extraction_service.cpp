/*
 * Turns an image into one line of text by recognising it in several ways and keeping the
 * highest-scoring reading. Encoded bytes are decoded first, scaled down when too large, and then
 * take the same path as an image already in memory: flatten, one reading on a worker and, if that
 * scores too low, the passes over each variant. One time budget is made per image and handed down
 * through these steps, so time spent early shortens what later recognitions get.
 */
#include "capture/ocr/ocr_extraction_service.h"

#include "capture/image_decoding.h"
#include "capture/ocr/ocr_image_filters.h"
#include "capture/ocr/ocr_recognition_languages.h"
#include "capture/ocr/ocr_time_budget.h"
#include "capture/ocr/ocr_worker_pool.h"

#include <QFileInfo>

#include <mutex>

namespace olvu {

const QStringList& OCRExtractionService::supportedImageExtensions() {
  static const QStringList extensions{
      QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
      QStringLiteral("bmp"),  QStringLiteral("tiff"), QStringLiteral("tif"), QStringLiteral("heic"),
      QStringLiteral("heif"), QStringLiteral("webp")};
  return extensions;
}

// `sharedRecognizer_` stays null here. The recogniser, both clocks and a given pool are held by
// reference, so the caller must keep them alive as long as the service is used.
OCRExtractionService::OCRExtractionService(const TextRecognizer& recognizer,
                                           const QStringList& preferredLanguages,
                                           const Clock& clock, WorkerPool* workers,
                                           const ThreadWorkClock& work)
    : recognizer_(recognizer),
      recognitionLanguages_(olvu::recognitionLanguages(preferredLanguages)), clock_(clock),
      work_(work), workers_(workers ? *workers : ocrWorkerPool()) {}

// `sharedRecognizer_` is declared before `recognizer_` and so is initialised first; swapping the
// two members would dereference a pointer not yet set. The pointer passed in must not be null.
OCRExtractionService::OCRExtractionService(std::shared_ptr<const TextRecognizer> recognizer,
                                           const QStringList& preferredLanguages,
                                           const Clock& clock, WorkerPool* workers,
                                           const ThreadWorkClock& work)
    : sharedRecognizer_(std::move(recognizer)), recognizer_(*sharedRecognizer_),
      recognitionLanguages_(olvu::recognitionLanguages(preferredLanguages)), clock_(clock),
      work_(work), workers_(workers ? *workers : ocrWorkerPool()) {}

std::optional<OCRSourceType> OCRExtractionService::canExtractText(const QString& filePath) const {
  const QString extension = QFileInfo(filePath).suffix().toLower();
  if (extension.isEmpty()) return std::nullopt;
  if (supportedImageExtensions().contains(extension)) return OCRSourceType::Image;
  if (extension == u"pdf") return OCRSourceType::Pdf;
  return std::nullopt;
}

TextRecognitionRequest OCRExtractionService::request(const OCRRecognitionPass& pass,
                                                     const OCRTimeBudget& budget) const {
  const OCRTimeAmounts left = budget.remaining();
  return {pass.level,
          pass.usesLanguageCorrection,
          pass.minimumTextHeight,
          recognitionLanguages_,
          left.wall,
          left.work};
}

std::optional<QString> OCRExtractionService::recognizeText(QImage image,
                                                           const OCRRecognitionPass& pass,
                                                           const OCRTimeBudget& budget) const {
  if (budget.isExhausted()) return std::nullopt;
  std::optional<std::vector<RecognizedTextLine>> lines;
  {
    const OCRTimeBudget::WorkScope charged(budget);
    lines = recognizer_.recognize(std::move(image), request(pass, budget));
  }
  if (!lines) return std::nullopt;
  QStringList texts;
  for (const RecognizedTextLine& line : *lines)
    texts.append(line.text);
  return normalize(texts.join(u' '));
}

namespace {

// Pixels the image's header announces; 0 when it cannot be read.
qint64 announcedPixelCount(const QByteArray& data) {
  const std::optional<QSize> size = ImageDecoding::announcedSize(data);
  // Widened before multiplying: 50,000 x 50,000 is 2,500,000,000, more than a 32-bit int holds.
  return size ? static_cast<qint64>(size->width()) * size->height() : 0;
}

// The comparison every "best reading" choice uses: an empty best takes any reading with a
// positive score; a later reading replaces the best only with a strictly greater score.
bool replacesBest(const std::optional<QString>& best, int candidateScore) {
  if (!best || best->isEmpty()) return candidateScore > 0;
  return candidateScore > OCRExtractionService::score(*best);
}

} // namespace

// Each image is moved into its recognition, so `render` is called afresh for every pass. A pass
// that yields nothing leaves the best as it was, and on equal scores the earlier pass stays.
std::optional<QString>
OCRExtractionService::bestOfPasses(const std::function<std::optional<QImage>()>& render,
                                   const OCRTimeBudget& budget) const {
  std::optional<QString> best;
  forEachPassWithinBudget(recognitionPasses, budget, [&](const OCRRecognitionPass& pass) {
    std::optional<QImage> image = render();
    if (!image) return;
    const std::optional<QString> text = recognizeText(std::move(*image), pass, budget);
    if (text && replacesBest(best, score(*text))) best = text;
  });
  return best;
}

std::optional<QString> OCRExtractionService::recognizeText(const QImage& image,
                                                           const OCRTimeBudget& budget) const {
  return bestOfPasses([&] { return std::optional<QImage>(image); }, budget);
}

// The seed competes as the first reading: once it holds text, a variant must score strictly higher
// to displace it. It comes back unchanged when no variant does, or when the list is empty.
std::optional<QString> OCRExtractionService::bestRecognizedText(
    const QImage& image, const std::vector<OCRImageVariant>& variants, std::optional<QString> seed,
    const OCRTimeBudget& budget) const {
  if (variants.empty()) return seed;
  std::mutex mutex;
  std::optional<QString> best = std::move(seed);
  const auto readVariant = [&](const OCRImageVariant variant) {
    // The variant is made again for each pass rather than kept: the recogniser copies it
    // in, and a kept copy (69 MB for a 3x photo) would sit idle through every pass's page
    // layout. Making it takes a few tens of milliseconds, a pass a second or more.
    const std::optional<QString> text =
        bestOfPasses([&] { return renderVariant(image, variant); }, budget);
    if (!text) return;
    const int candidateScore = score(*text);
    // Several workers can get here at once. Comparing and assigning must share one lock, or a
    // weaker reading could overwrite a stronger one; scoring needs no lock and stays outside.
    std::lock_guard lock(mutex);
    if (replacesBest(best, candidateScore)) best = text;
  };
  // The limit itself still counts as small: 2000 x 2000 is 4,000,000 and is read in parallel, 2001
  // x 2000 goes to a single worker.
  if (static_cast<qint64>(image.width()) * image.height() > maxSideBySidePixels) {
    // Each recognition of a large image takes the engine hundreds of megabytes: its variants
    // are read one after another by one worker, so no second variant waits made beside it.
    runOnOCRWorker(workers_, [&] {
      for (const OCRImageVariant variant : variants)
        readVariant(variant);
      return true;
    });
    return best;
  }
  // Each variant is rendered inside its own iteration, so only as many variants exist at
  // once as there are workers.
  runEachOnOCRWorkers(workers_, variants, readVariant);
  return best;
}

OCRTextReading OCRExtractionService::readText(const QImage& image) const {
  const OCRTimeBudget budget(clock_, work_, {imageTimeBudget, imageWallTimeCeiling});
  std::optional<OCRExtractionResult> result = extractText(image, budget);
  // A reading that was found is not a timeout even if the budget is used up by now, and neither is
  // a null image, for which nothing was tried.
  const bool timedOut = !result && !image.isNull() && budget.isExhausted();
  return {std::move(result), timedOut};
}

std::optional<OCRExtractionResult>
OCRExtractionService::extractText(const QImage& image, const OCRTimeBudget& budget) const {
  if (image.isNull()) return std::nullopt;
  // Flattened once, before any worker starts, so the variants share one RGB32 input and the
  // filters' own flattening has nothing left to convert.
  const QImage input = opaqueRgbImage(image);
  const std::optional<QString> first =
      runOnOCRWorker(workers_, [&] { return recognizeText(input, recognitionPasses[0], budget); });
  // By the header's scoring rule an ideograph counts 9, so three of them (27) reach the threshold
  // of 24, while plain text needs 24 characters.
  if (first && score(*first) >= fastPathScoreThreshold)
    return OCRExtractionResult{*first, OCRSourceType::Image};
  const std::optional<QString> best =
      bestRecognizedText(input, imageVariants(input.size()), first, budget);
  const std::optional<QString> text = best ? normalize(*best) : std::nullopt;
  if (!text) return std::nullopt;
  return OCRExtractionResult{*text, OCRSourceType::Image};
}

// Either limit sends the image to the scaled-down decode; without `maxInputBytes` only the pixel
// count decides. A header that cannot be read counts as 0 pixels, so it does not trigger that path
// by itself.
OCRTextReading OCRExtractionService::readText(const QByteArray& imageData,
                                              std::optional<qint64> maxInputBytes) const {
  const bool overBytes = maxInputBytes && imageData.size() > *maxInputBytes;
  if (overBytes || announcedPixelCount(imageData) > maxDecodedPixels) {
    // A failed scaled-down decode is not final: control falls through to the ordinary decode
    // below, under the same pixel cap.
    if (const auto downsampled =
            ImageDecoding::decode(imageData, {maxDecodedPixels, downsampleMaxPixelDimension}))
      return readText(*downsampled);
  }
  const std::optional<QImage> image = ImageDecoding::decode(imageData, {maxDecodedPixels, 0});
  if (!image) return {};
  return readText(*image);
}

} // namespace olvu
