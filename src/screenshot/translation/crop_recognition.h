#pragma once

#include "capture/ocr/ocr_extraction_service.h"

#include <QImage>
#include <QString>

#include <memory>

namespace olvu {

// Reads the text of a crop to be translated into `target` (synchronous, slow: call it off the
// GUI thread, never from an OCR worker). A service of its own for the run, reading the
// languages the offline translator brings into the target, on the lane of recognitions a
// user is watching, so it neither waits behind the history's queued pictures nor holds
// them up.
OCRRegionReading recognizeCropForTranslation(std::shared_ptr<const TextRecognizer> recognizer,
                                             const QImage& crop, const QString& target,
                                             const Clock& clock = Clock::system());

} // namespace olvu
