#pragma once

#include "platform/text_recognizer.h"

#include <QSet>
#include <QString>

namespace olvu {

// Text recognition with Tesseract 5 (LSTM engine). Every recogniser of the process shares one
// set of started engines (one per model list and dictionary setting), used by one
// recognition at a time, kept between recognitions because starting an engine with the Chinese
// models takes a large part of a second; the set goes after a few seconds without a recognition
// (`RecognitionEnginePool`). The image goes in as pixels, never through a file.
class TesseractTextRecognizer final : public TextRecognizer {
public:
  // `tessdataFolder` empty: $TESSDATA_PREFIX, else the Debian model folder.
  explicit TesseractTextRecognizer(QString tessdataFolder = QString());

  std::optional<std::vector<RecognizedTextLine>>
  recognize(QImage image, const TextRecognitionRequest& request) const override;

  // Models found in the model folder ("eng", "chi_sim", ...).
  const QSet<QString>& installedModels() const { return installedModels_; }

private:
  QString tessdataFolder_;
  QSet<QString> installedModels_;
};

} // namespace olvu
