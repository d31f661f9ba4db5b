#pragma once

#include "platform/text_recognizer.h"

#include <QList>
#include <QSize>

#include <functional>
#include <mutex>

namespace olvu {

// A recogniser driven by the test: `respond` decides what each call returns (nothing found
// when unset). Every call is recorded; calls may come from several threads.
class FakeTextRecognizer final : public TextRecognizer {
public:
  using Responder = std::function<std::optional<std::vector<RecognizedTextLine>>(
      const QImage&, const TextRecognitionRequest&)>;

  struct Call {
    QSize imageSize;
    QImage::Format format;
    TextRecognitionRequest request;
  };

  void setResponder(Responder responder);
  QList<Call> calls() const;

  std::optional<std::vector<RecognizedTextLine>>
  recognize(QImage image, const TextRecognitionRequest& request) const override;

private:
  mutable std::mutex mutex_;
  Responder responder_;
  mutable QList<Call> calls_;
};

} // namespace olvu
