/*
 * Builds the pinyin forms of a text: the lower-cased Latin spelling without marks, and the first
 * character of each run of letters or digits in it, so "wei xin 8" yields "wx8".
 */
#include "quickpaste/data/pinyin_token.h"

#include "foundation/text/latin_transliteration.h"

namespace olvu {

PinyinToken PinyinToken::of(const QString& text) {
  PinyinToken token;
  token.full = text::strippedCombiningMarks(text::transliteratedToLatin(text)).toLower();
  bool inRun = false;
  for (qsizetype i = 0; i < token.full.size();) {
    const QChar c = token.full[i];
    // Surrogate pairs are classified and copied whole, so none is split.
    const bool pair = c.isHighSurrogate() && i + 1 < token.full.size();
    const char32_t code = pair ? QChar::surrogateToUcs4(c, token.full[i + 1]) : c.unicode();
    const qsizetype length = pair ? 2 : 1;
    const bool runCharacter = QChar::isLetterOrNumber(code);
    if (runCharacter && !inRun) token.initials.append(token.full.mid(i, length));
    inRun = runCharacter;
    i += length;
  }
  return token;
}

} // namespace olvu
