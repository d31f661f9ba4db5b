/*
 * Builds an OCR service for this one call, with its languages taken from the pairs
 * OfflineTranslator can serve, and returns the reading directly, so the caller's thread is held
 * until recognition ends.
 */
#include "screenshot/translation/crop_recognition.h"

#include "capture/ocr/ocr_worker_pool.h"
#include "screenshot/translation/offline_translator.h"

namespace olvu {

OCRRegionReading recognizeCropForTranslation(std::shared_ptr<const TextRecognizer> recognizer,
                                             const QImage& crop, const QString& target,
                                             const Clock& clock) {
  const OCRExtractionService ocr(std::move(recognizer),
                                 OfflineTranslator::recognitionLanguages(target), clock,
                                 &interactiveOCRWorkerPool());
  return ocr.readTextRegions(crop);
}

} // namespace olvu
