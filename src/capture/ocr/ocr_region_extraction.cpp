// Positioned text blocks for translation overlays.
#include "capture/ocr/ocr_extraction_service.h"

#include "capture/ocr/ocr_image_filters.h"
#include "capture/ocr/ocr_time_budget.h"
#include "capture/ocr/ocr_worker_pool.h"

namespace olvu {

// Runs one recognition pass and turns its lines into blocks. An empty result covers an exhausted
// budget, a failed recognition and a picture without usable text alike; readTextRegions tells a
// timeout apart by asking the budget afterwards.
std::optional<OCRRegionExtractionResult>
OCRExtractionService::recognizeTextRegions(const QImage& image, QSizeF imageSize,
                                           const OCRRecognitionPass& pass,
                                           const OCRTimeBudget& budget) const {
  if (budget.isExhausted()) return std::nullopt;
  std::optional<std::vector<RecognizedTextLine>> lines;
  {
    // Charges on leaving the braces, so the scope has to close right after the recognition and
    // live on the thread that runs it: it measures the calling thread's processor time.
    const OCRTimeBudget::WorkScope charged(budget);
    lines = recognizer_.recognize(image, request(pass, budget));
  }
  if (!lines) return std::nullopt;
  // The recogniser reports pixels; regions are in image points, clamped to the image.
  const double sx = imageSize.width() / std::max(image.width(), 1);
  // With an image 200 pixels high and an imageSize height of 100, sy is 0.5 and a line at y 40
  // lands at 20. The divisor is at least 1, so an empty image cannot divide by zero.
  const double sy = imageSize.height() / std::max(image.height(), 1);
  const QRectF bounds(QPointF(0, 0), imageSize);
  std::vector<OCRRecognizedTextRegion> regions;
  for (const RecognizedTextLine& line : *lines) {
    const std::optional<QString> text = normalize(line.text);
    if (!text) continue;
    const QRectF rect = QRectF(line.rect.x() * sx, line.rect.y() * sy, line.rect.width() * sx,
                               line.rect.height() * sy)
                            .intersected(bounds);
    // Lines wholly outside the image have an empty rectangle after clamping and are dropped.
    if (!(rect.width() > 0 && rect.height() > 0)) continue;
    regions.push_back({*text, rect, std::max(rect.height(), 1.0)});
  }
  std::vector<OCRRecognizedTextRegion> blocks = groupedTextRegions(regions);
  if (blocks.empty()) return std::nullopt;
  QStringList texts;
  for (const auto& block : blocks)
    texts.append(block.text);
  const std::optional<QString> text = normalize(texts.join(u' '));
  if (!text) return std::nullopt;
  return OCRRegionExtractionResult{*text, std::move(blocks), imageSize};
}

// Tries the passes on a worker and keeps the best-scoring layout. When none yields blocks, plain
// text extraction runs on what is left of the same budget.
OCRRegionReading OCRExtractionService::readTextRegions(const QImage& image) const {
  if (image.isNull()) return {};
  const QImage input = opaqueRgbImage(image);
  const QSizeF size(std::max(input.width(), 1), std::max(input.height(), 1));
  // Someone waits for this reading: its budget is wall time, busy machine or not.
  const OCRTimeBudget budget(clock_, imageTimeBudget);
  // The lambda may capture locals by reference because this call blocks until it has finished.
  std::optional<OCRRegionExtractionResult> best = runOnOCRWorker(workers_, [&] {
    std::optional<OCRRegionExtractionResult> bestOfPasses;
    forEachPassWithinBudget(recognitionPasses, budget, [&](const OCRRecognitionPass& pass) {
      // Someone is waiting: a reading long enough is taken as it is, as the image pipeline's
      // first reading is.
      if (bestOfPasses && score(bestOfPasses->text) >= fastPathScoreThreshold) return;
      auto result = recognizeTextRegions(input, size, pass, budget);
      if (!result) return;
      const int candidate = score(result->text);
      // The first reading needs a score above 0; a later one must beat the best strictly, so a tie
      // keeps the earlier pass.
      if (bestOfPasses ? candidate > score(bestOfPasses->text) : candidate > 0)
        bestOfPasses = std::move(result);
    });
    return bestOfPasses;
  });
  if (best) return {std::move(best), false};
  const std::optional<OCRExtractionResult> fallback = extractText(input, budget);
  if (!fallback) return {std::nullopt, budget.isExhausted()};
  // Plain text has no positions, so a single region covers the whole image.
  return {OCRRegionExtractionResult{
              fallback->text,
              {{fallback->text, QRectF(QPointF(0, 0), size), std::max(size.height(), 1.0)}},
              size},
          false};
}

} // namespace olvu
