#include "foundation/text/pinyin_token.h"

#include "foundation/text/latin_transliteration.h"

namespace olvu {

namespace {

bool isAscii(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x80) return false;
  }
  return true;
}

} // namespace

PinyinToken PinyinToken::of(const QString& text) {
  PinyinToken token;
  // Transliteration to Latin and the removal of marks leave ASCII as it is; skipping ICU
  // there makes the pinyin form of most texts nearly free.
  token.full = isAscii(text)
                   ? text.toLower()
                   : text::strippedCombiningMarks(text::transliteratedToLatin(text)).toLower();
  bool inRun = false;
  for (qsizetype i = 0; i < token.full.size();) {
    const QChar c = token.full[i];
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
