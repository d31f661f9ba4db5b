/*
 * Turns recognised text into regions to translate, and translated regions into rectangles to draw,
 * with the language decisions in between. `sourceRegions` gives each block a new id that the later
 * steps carry along. `displayRegions` pairs regions and rectangles by index, relying on the layout
 * to return one rectangle per input in the same order.
 */
#include "screenshot/translation/screenshot_translation_rules.h"

#include "screenshot/translation/screenshot_translation_region_layout.h"

#include <algorithm>
#include <cmath>

namespace olvu::ScreenshotTranslationRules {

QList<ScreenshotSourceTextRegion> sourceRegions(const OCRRegionExtractionResult& result,
                                                const QSizeF& cropSize) {
  const double cw = cropSize.width(), ch = cropSize.height();
  QList<ScreenshotSourceTextRegion> regions;
  if (result.regions.empty()) return regions;
  // The lower bound of 1 keeps an empty image size from dividing by zero.
  const double sx = cw / std::max(result.imageSize.width(), 1.0);
  const double sy = ch / std::max(result.imageSize.height(), 1.0);
  for (const OCRRecognizedTextRegion& r : result.regions) {
    const QString text = r.text.trimmed();
    if (text.isEmpty()) continue;
    const double x0 = std::floor(sx * r.rect.left()), y0 = std::floor(sy * r.rect.top());
    // The size is raised to 1 before rounding, so a very thin block does not vanish. At scale 0.5,
    // a left edge of 101 and a width of 51 give 50.5 to 76, rounded to 50 to 76.
    const double x1 = std::ceil(sx * r.rect.left() + std::max(sx * r.rect.width(), 1.0));
    const double y1 = std::ceil(sy * r.rect.top() + std::max(sy * r.rect.height(), 1.0));
    const QRectF rect = QRectF(x0, y0, x1 - x0, y1 - y0).intersected(QRectF(0, 0, cw, ch));
    // A block wholly outside the crop leaves an empty intersection and is dropped here.
    if (!(rect.width() > 0 && rect.height() > 0)) continue;
    regions.append({QUuid::createUuid(), text, rect, std::max(sy * r.sourceLineHeight, 1.0)});
  }
  return regions;
}

// The dominant language counts only if it is also among the hypotheses with enough probability.
// With "en" dominant at 0.10, "es" at 0.5 and "fr" at 0.2, the answer is "es". Of equal
// probabilities the first wins.
std::optional<QString> chosenLanguage(const std::optional<QString>& dominant,
                                      const std::vector<LanguageHypothesis>& hypotheses) {
  if (dominant && !hypotheses.empty()) {
    for (const LanguageHypothesis& h : hypotheses)
      if (h.identifier == *dominant && h.probability >= minimumLanguageProbability) return dominant;
  }
  const LanguageHypothesis* best = nullptr;
  for (const LanguageHypothesis& h : hypotheses)
    if (h.probability >= minimumLanguageProbability && (!best || h.probability > best->probability))
      best = &h;
  return best ? std::optional<QString>(best->identifier) : std::nullopt;
}

std::optional<QString> sourceLanguageIdentifier(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.size() < 2) return std::nullopt;
  const auto hypotheses = languageHypotheses(trimmed);
  // The first hypothesis is taken as the dominant language, so it wins whenever it reaches the
  // threshold.
  return chosenLanguage(hypotheses.empty() ? std::nullopt
                                           : std::optional<QString>(hypotheses.front().identifier),
                        hypotheses);
}

// Case and the separator do not matter: "en_US" and "en-GB" match on "en".
bool languagesMatch(const QString& a, const QString& b) {
  const auto normal = [](QString s) { return s.replace(u'_', u'-').toLower(); };
  const QString x = normal(a), y = normal(b);
  if (x == y) return true;
  const auto startsWith = [](const QString& s, const char* p) {
    return s.startsWith(QLatin1String(p));
  };
  // Once either side names the simplified script, both must be simplified, and a bare "zh" counts
  // as that. So "zh-Hans" matches "zh" and "zh-CN" but not "zh-TW".
  if (startsWith(x, "zh-hans") || startsWith(y, "zh-hans")) {
    const auto simplified = [&](const QString& s) {
      return startsWith(s, "zh-hans") || startsWith(s, "zh-cn") || s == QLatin1String("zh");
    };
    return simplified(x) && simplified(y);
  }
  // Here a bare "zh" does not count: "zh-Hant" matches "zh_TW" and "zh-HK", but not "zh".
  if (startsWith(x, "zh-hant") || startsWith(y, "zh-hant")) {
    const auto traditional = [&](const QString& s) {
      return startsWith(s, "zh-hant") || startsWith(s, "zh-tw") || startsWith(s, "zh-hk");
    };
    return traditional(x) && traditional(y);
  }
  const QStringList px = x.split(u'-', Qt::SkipEmptyParts);
  const QStringList py = y.split(u'-', Qt::SkipEmptyParts);
  // An empty identifier has no first piece, so it matches only another empty one, by the equality
  // test above.
  return !px.isEmpty() && !py.isEmpty() && px.front() == py.front();
}

QList<ScreenshotTranslatedTextRegion>
untranslated(const QList<ScreenshotSourceTextRegion>& regions) {
  QList<ScreenshotTranslatedTextRegion> out;
  for (const auto& r : regions)
    out.append({r.id, r.text, r.text, r.rect, r.sourceLineHeight});
  return out;
}

QList<ScreenshotTranslationDisplayRegion>
displayRegions(const QList<ScreenshotTranslatedTextRegion>& regions, const QSizeF& cropSize) {
  QList<QRectF> padded;
  for (const auto& r : regions)
    padded.append(ScreenshotTranslationRegionLayout::displayRect(r.rect, cropSize));
  // Placed after padding, because padding can make neighbours overlap that were apart before.
  // Spacing 0 lets the boxes touch.
  const QList<QRectF> placed =
      ScreenshotTranslationRegionLayout::nonOverlappingRects(padded, cropSize, 0);
  QList<ScreenshotTranslationDisplayRegion> out;
  for (qsizetype i = 0; i < regions.size(); ++i)
    out.append({regions[i], placed[i]});
  return out;
}

// The smaller of two sizes, one from the box and one from the source line, held to 10 ... 22. A
// box 100 high with a line height of 20 compares 34 with 17 and gives 17; a line height of 8 gives
// 6.8, raised to 10.
double fontSize(const QRectF& displayRect, double sourceLineHeight) {
  const double size =
      std::min(std::max(0.34 * displayRect.height(), 11.0), std::max(sourceLineHeight, 1.0) * 0.85);
  return std::clamp(size, 10.0, 22.0);
}

} // namespace olvu::ScreenshotTranslationRules
