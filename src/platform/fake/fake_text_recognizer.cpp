/*
 * Records each recognition call, then lets the test's responder produce the result.
 */
#include "platform/fake/fake_text_recognizer.h"

namespace olvu {

void FakeTextRecognizer::setResponder(Responder responder) {
  std::lock_guard lock(mutex_);
  responder_ = std::move(responder);
}

QList<FakeTextRecognizer::Call> FakeTextRecognizer::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::optional<std::vector<RecognizedTextLine>>
FakeTextRecognizer::recognize(QImage image, const TextRecognitionRequest& request) const {
  Responder responder;
  {
    std::lock_guard lock(mutex_);
    calls_.append({image.size(), image.format(), request});
    // Copied so the responder runs unlocked: parallel calls do not block each other, and it may
    // itself use `calls` or `setResponder`.
    responder = responder_;
  }
  // An optional that holds an empty list, distinct from nullopt.
  if (!responder) return std::vector<RecognizedTextLine>{};
  return responder(image, request);
}

} // namespace olvu
