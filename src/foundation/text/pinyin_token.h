#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace olvu {

// A name in Latin letters, for matching Chinese names typed in pinyin: `full` is the
// transliteration without tone marks, lower-cased, syllables separated by blanks; `initials`
// the first character of each run of letters and digits in it.
struct PinyinToken {
  QString full;
  QString initials;

  bool operator==(const PinyinToken&) const = default;

  static PinyinToken of(const QString& text);
  // The same form of a long text, made a piece of about `chunk` UTF-16 units at a time, each
  // cut after a blank or a line end where one is near (the form of the pieces is then that of
  // the whole; a cut without one may run two syllables together). None as soon as
  // `cancelled`, asked before each piece, says so.
  static std::optional<PinyinToken> of(const QString& text, qsizetype chunk,
                                       const std::function<bool()>& cancelled);
};

inline size_t qHash(const PinyinToken& token, size_t seed = 0) {
  return qHashMulti(seed, token.full, token.initials);
}

} // namespace olvu
