#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

namespace olvu {

// All rectangles are in the crop's space: points, origin at the crop's top left, y down.

// One block of recognised text to translate (text trimmed, never empty).
struct ScreenshotSourceTextRegion {
  QUuid id;
  QString text;
  QRectF rect;
  double sourceLineHeight = 1; // at least 1; sizes the translated text
  bool operator==(const ScreenshotSourceTextRegion&) const = default;
};

struct ScreenshotTranslatedTextRegion {
  QUuid id; // the source region's
  QString sourceText;
  QString translatedText;
  QRectF rect;
  double sourceLineHeight = 1;
  bool operator==(const ScreenshotTranslatedTextRegion&) const = default;
};

// One translation job; every report about it carries its id.
struct ScreenshotTranslationRequest {
  QUuid id;
  QList<ScreenshotSourceTextRegion> regions; // recognition order, kept in the result
  std::optional<QString> sourceLanguageIdentifier;
  QString targetLanguageIdentifier;
  bool operator==(const ScreenshotTranslationRequest&) const = default;
};

// A translated block with the rectangle it is drawn in.
struct ScreenshotTranslationDisplayRegion {
  ScreenshotTranslatedTextRegion region;
  QRectF rect;
  bool operator==(const ScreenshotTranslationDisplayRegion&) const = default;
};

// Where the editor's translation stands; anything but `idle` shows an overlay.
struct ScreenshotTranslationPhase {
  enum class Kind {
    idle,
    recognizing,
    preparingLanguageResources,
    translating,
    polishing,
    result,
    failed
  };
  Kind kind = Kind::idle;
  QList<ScreenshotTranslatedTextRegion> regions; // `result`
  QString message;                               // `failed`

  static ScreenshotTranslationPhase of(Kind kind) { return {kind, {}, {}}; }
  static ScreenshotTranslationPhase result(QList<ScreenshotTranslatedTextRegion> regions) {
    return {Kind::result, std::move(regions), {}};
  }
  static ScreenshotTranslationPhase failed(QString message) {
    return {Kind::failed, {}, std::move(message)};
  }
  bool operator==(const ScreenshotTranslationPhase&) const = default;
};

} // namespace olvu
