#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

namespace olvu {

// How hard the recogniser works: `Accurate` reads with every recognition language, `Fast`
// trades quality for speed.
enum class TextRecognitionLevel { Accurate, Fast };

struct TextRecognitionRequest {
  TextRecognitionLevel level = TextRecognitionLevel::Accurate;
  bool usesLanguageCorrection = true;
  // Lines shorter than this fraction of the image height are ignored.
  double minimumTextHeight = 0.0;
  // Recognition languages in priority order, as language tags ("zh-Hans", "en-US", ...).
  QStringList languages;
  // Recognition stops (and fails) after this long.
  std::chrono::milliseconds timeLimit{std::chrono::minutes(1)};
  // Recognition stops (and fails) once the recognising thread has used this much processor
  // time in it.
  std::chrono::milliseconds processorTimeLimit{std::chrono::milliseconds::max()};

  bool operator==(const TextRecognitionRequest&) const = default;
};

// One recognised line of text: its best reading and its box in image pixels, origin at the
// top left.
struct RecognizedTextLine {
  QString text;
  QRectF rect;

  bool operator==(const RecognizedTextLine&) const = default;
};

// The host's text recogniser. `recognize` may be called from several threads at once; it
// never keeps the image. It takes the image by value: a caller that hands over its only
// reference (std::move) lets the recogniser drop the pixels as soon as the engine has its
// own copy, before the long part of the work. nullopt means the recognition failed (the
// engine could not start, the time limit ran out); an image without text gives an empty
// list.
class TextRecognizer {
public:
  virtual ~TextRecognizer() = default;
  virtual std::optional<std::vector<RecognizedTextLine>>
  recognize(QImage image, const TextRecognitionRequest& request) const = 0;
};

} // namespace olvu
