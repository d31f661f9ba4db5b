#pragma once

#include <QHash>
#include <QString>

namespace olvu {

// A name in Latin letters, for matching Chinese names typed in pinyin: `full` is the
// transliteration without tone marks, lower-cased, syllables separated by blanks; `initials`
// the first character of each run of letters and digits in it.
struct PinyinToken {
  QString full;
  QString initials;

  bool operator==(const PinyinToken&) const = default;

  static PinyinToken of(const QString& text);
};

inline size_t qHash(const PinyinToken& token, size_t seed = 0) {
  return qHashMulti(seed, token.full, token.initials);
}

} // namespace olvu
