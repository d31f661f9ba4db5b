#include "platform/linux/recognized_line_assembly.h"

#include "foundation/text/trimming.h"

namespace olvu {

namespace {

// Scripts and punctuation written without spaces between words. Hangul is not among them:
// Korean separates words with spaces.
bool isUnspacedCharacter(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF)    // CJK radicals
         || (c >= 0x3000 && c <= 0x30FF) // CJK punctuation, hiragana, katakana
         || (c >= 0x3400 && c <= 0x4DBF) // CJK extension A
         || (c >= 0x4E00 && c <= 0x9FFF) // CJK unified ideographs
         || (c >= 0xF900 && c <= 0xFAFF) // CJK compatibility ideographs
         || (c >= 0xFF00 && c <= 0xFF60) // full-width forms
         || (c >= 0x20000 && c <= 0x3134F);
}

char32_t firstCharacter(const QString& text) {
  const auto ucs4 = text.left(2).toUcs4();
  return ucs4.isEmpty() ? 0 : ucs4.front();
}

char32_t lastCharacter(const QString& text) {
  const auto ucs4 = text.right(2).toUcs4();
  return ucs4.isEmpty() ? 0 : ucs4.back();
}

} // namespace

QString joinRecognizedWords(const std::vector<QString>& words) {
  QString line;
  for (const QString& word : words) {
    if (word.isEmpty()) continue;
    if (!line.isEmpty() &&
        !(isUnspacedCharacter(lastCharacter(line)) && isUnspacedCharacter(firstCharacter(word))))
      line.append(u' ');
    line.append(word);
  }
  return line;
}

std::vector<RecognizedTextLine> assembleRecognizedLines(const std::vector<RecognizedWord>& words,
                                                        double minimumHeight) {
  std::vector<RecognizedTextLine> lines;
  std::vector<QString> texts;
  QRectF rect;
  QRectF previous;
  const auto finishLine = [&] {
    if (!texts.empty() && rect.height() >= minimumHeight)
      lines.push_back({joinRecognizedWords(texts), rect});
    texts.clear();
    rect = QRectF();
  };
  for (const RecognizedWord& word : words) {
    const QString text = text::trimmedWhitespaceAndNewlines(word.text);
    if (text.isEmpty() || word.confidence < kMinimumWordConfidence) continue;
    if (!texts.empty() &&
        word.rect.left() - previous.right() > 3 * std::max(previous.height(), word.rect.height()))
      finishLine();
    texts.push_back(text);
    rect = rect.isNull() ? word.rect : rect.united(word.rect);
    previous = word.rect;
  }
  finishLine();
  return lines;
}

} // namespace olvu
