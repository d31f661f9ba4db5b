#include "foundation/text/pinyin_token.h"

#include "foundation/text/latin_transliteration.h"

#include <algorithm>

namespace olvu {

namespace {

bool isAscii(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The full form of one piece: transliterated, without marks, lower-cased.
QString fullFormOf(const QString& text) {
  // Transliteration to Latin and the removal of marks leave ASCII as it is; skipping ICU
  // there makes the pinyin form of most texts nearly free.
  return isAscii(text) ? text.toLower()
                       : text::strippedCombiningMarks(text::transliteratedToLatin(text)).toLower();
}

QString initialsOf(const QString& full) {
  QString initials;
  bool inRun = false;
  for (qsizetype i = 0; i < full.size();) {
    const QChar c = full[i];
    const bool pair = c.isHighSurrogate() && i + 1 < full.size();
    const char32_t code = pair ? QChar::surrogateToUcs4(c, full[i + 1]) : c.unicode();
    const qsizetype length = pair ? 2 : 1;
    const bool runCharacter = QChar::isLetterOrNumber(code);
    if (runCharacter && !inRun) initials.append(full.mid(i, length));
    inRun = runCharacter;
    i += length;
  }
  return initials;
}

// Where the piece from `from` ends: after the last blank of its last quarter, or at `chunk`
// units (never inside a surrogate pair); the text's end when that comes first.
qsizetype pieceEnd(const QString& text, qsizetype from, qsizetype chunk) {
  const qsizetype limit = from + chunk;
  if (limit >= text.size()) return text.size();
  for (qsizetype at = limit; at > limit - chunk / 4; --at) {
    if (text[at - 1].isSpace()) return at;
  }
  return text[limit - 1].isHighSurrogate() ? limit + 1 : limit;
}

} // namespace

PinyinToken PinyinToken::of(const QString& text) {
  PinyinToken token;
  token.full = fullFormOf(text);
  token.initials = initialsOf(token.full);
  return token;
}

std::optional<PinyinToken> PinyinToken::of(const QString& text, qsizetype chunk,
                                           const std::function<bool()>& cancelled) {
  chunk = std::max<qsizetype>(chunk, 16);
  PinyinToken token;
  for (qsizetype from = 0; from < text.size();) {
    if (cancelled && cancelled()) return std::nullopt;
    const qsizetype end = pieceEnd(text, from, chunk);
    token.full += fullFormOf(text.sliced(from, end - from));
    from = end;
  }
  token.initials = initialsOf(token.full);
  return token;
}

} // namespace olvu
