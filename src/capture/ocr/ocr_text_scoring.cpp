// Normalisation and scoring of recognised text.
#include "capture/ocr/ocr_extraction_service.h"

#include "foundation/text/graphemes.h"
#include "foundation/text/single_line_text.h"

namespace olvu {

std::optional<QString> OCRExtractionService::normalize(const QString& text) {
  // Callers take an empty optional as no text.
  return text::cappedSingleLineText(text, maxOCRTextBytes, text::SplitCharacter::Drop);
}

// One point per character and 8 more per ideograph in the range below, so two ideographs score 18
// and "Hello" 5. Kana and hangul get no bonus.
int OCRExtractionService::score(const QString& text) {
  int ideographs = 0;
  for (const char32_t c : text.toUcs4()) {
    if (c >= 0x4E00 && c <= 0x9FFF) ++ideographs;
  }
  return static_cast<int>(text::graphemeCount(text)) + 8 * ideographs;
}

} // namespace olvu
