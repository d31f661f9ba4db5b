#pragma once

#include "capture/ocr/ocr_text_regions.h"
#include "screenshot/translation/screenshot_translation_types.h"

#include <QSizeF>

#include <optional>
#include <vector>

namespace olvu {

// The pure steps of translating the editor's crop.
namespace ScreenshotTranslationRules {

// Recognised blocks scaled from the recognised image into the crop (integral, cut to the
// crop); blank blocks and blocks outside the crop are left out.
QList<ScreenshotSourceTextRegion> sourceRegions(const OCRRegionExtractionResult& result,
                                                const QSizeF& cropSize);

// A language guess and its probability (0 ... 1).
struct LanguageHypothesis {
  QString identifier; // "zh-Hans", "zh-Hant", "en", ...
  double probability = 0;
};
inline constexpr double minimumLanguageProbability = 0.16;
// The text's language from the recogniser's dominant language and its top hypotheses: the
// dominant one when it reaches the threshold, else the most probable one that does.
std::optional<QString> chosenLanguage(const std::optional<QString>& dominant,
                                      const std::vector<LanguageHypothesis>& hypotheses);
// The source language of recognised text; none for under 2 characters or no language sure
// enough. Runs the language identifier.
std::optional<QString> sourceLanguageIdentifier(const QString& text);
// The identifier's top three hypotheses with their probabilities.
std::vector<LanguageHypothesis> languageHypotheses(const QString& text);

// Whether text in `a` already reads as `b`: same script of Chinese, else the same first piece.
bool languagesMatch(const QString& a, const QString& b);

// One result region per source region with the text unchanged.
QList<ScreenshotTranslatedTextRegion> untranslated(const QList<ScreenshotSourceTextRegion>& r);

// Padded, non-overlapping display rectangles in the crop, in region order.
QList<ScreenshotTranslationDisplayRegion>
displayRegions(const QList<ScreenshotTranslatedTextRegion>& regions, const QSizeF& cropSize);

// The point size of a box's text.
double fontSize(const QRectF& displayRect, double sourceLineHeight);

} // namespace ScreenshotTranslationRules
} // namespace olvu
