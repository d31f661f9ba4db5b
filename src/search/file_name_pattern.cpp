/*
 * Turns a file-name query into folded word patterns and tests names against them. The query is
 * split at white space, and a word with a star also gets an expression, which
 * CompiledFileNamePatterns compiles once for many names. A name is expanded into four folded
 * forms, and it matches when each pattern occurs in at least one of them; different patterns may
 * use different forms. Query and names share one folding function, which is what lets plain
 * substring tests work.
 */
#include "search/file_name_pattern.h"

#include "foundation/text/folding.h"
#include "foundation/text/pinyin_token.h"

#include <algorithm>

namespace olvu {

namespace {

const QChar kFullWidthStar(0xFF0A);

QString letterAndNumberCharacters(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A high surrogate is judged together with the unit after it, so a letter outside the basic
    // plane is kept or dropped whole.
    if (c.isHighSurrogate() && i + 1 < text.size()) {
      if (QChar::isLetterOrNumber(QChar::surrogateToUcs4(c, text[i + 1]))) {
        kept.append(c);
        kept.append(text[i + 1]);
      }
      ++i;
    } else if (c.isLetterOrNumber()) {
      kept.append(c);
    }
  }
  return kept;
}

} // namespace

bool isAsciiName(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QString foldedForFileSearch(const QString& text) {
  // Case folding of ASCII is lower-casing and ASCII has no marks: most names skip ICU.
  if (isAsciiName(text)) return text.toLower();
  return text::folded(text,
                      text::FoldOption::CaseInsensitive | text::FoldOption::DiacriticInsensitive,
                      text::currentFoldLocale())
      .toLower();
}

// The query "Foo b＊r" gives "foo" without an expression and "b*r" with the expression "b.r".
QList<FileNameSearchPattern> fileNameSearchPatterns(const QString& query) {
  QList<FileNameSearchPattern> patterns;
  QString word;
  const auto flush = [&] {
    if (word.isEmpty()) return;
    // The full-width star has to become "*" before the folding and the wildcard test, since the
    // folding leaves width alone.
    word.replace(kFullWidthStar, QLatin1Char('*'));
    QString value = foldedForFileSearch(word);
    word.clear();
    if (value.isEmpty()) return;
    FileNameSearchPattern pattern{value, std::nullopt};
    if (value.contains(QLatin1Char('*'))) pattern.regexPattern = wildcardRegexPattern(value);
    patterns.append(std::move(pattern));
  };
  for (const QChar c : query) {
    if (c.isSpace()) {
      flush();
    } else {
      word.append(c);
    }
  }
  // The last word has no white space after it to trigger the flush.
  flush();
  return patterns;
}

// The word "v1.*" becomes "v1\..": the dot is escaped and the star becomes a dot. Letters and
// digits stay bare, because a backslash would give some of them a special meaning, as in "\d".
QString wildcardRegexPattern(const QString& word) {
  QString pattern;
  for (qsizetype i = 0; i < word.size(); ++i) {
    const QChar c = word[i];
    if (c == QLatin1Char('*')) {
      // Stars are taken in pairs from the left, so "***" becomes ".{2,}." and needs at least three
      // characters.
      if (i + 1 < word.size() && word[i + 1] == QLatin1Char('*')) {
        pattern += QStringLiteral(".{2,}");
        ++i;
      } else {
        pattern += QLatin1Char('.');
      }
    } else {
      // Every ASCII character that is not a letter or digit may be special to the engine.
      if (c.unicode() < 0x80 && !c.isLetterOrNumber()) pattern += QLatin1Char('\\');
      pattern += c;
    }
  }
  return pattern;
}

FileNameMatchForms FileNameMatchForms::of(const QString& name) {
  FileNameMatchForms forms;
  forms.name = foldedForFileSearch(name);
  const PinyinToken token = PinyinToken::of(name);
  forms.pinyin = foldedForFileSearch(token.full);
  // Lets a query word run across the separators in the pinyin.
  forms.compactPinyin = letterAndNumberCharacters(forms.pinyin);
  forms.initials = foldedForFileSearch(token.initials);
  return forms;
}

CompiledFileNamePatterns::CompiledFileNamePatterns(QList<FileNameSearchPattern> patterns)
    : patterns_(std::move(patterns)) {
  // The three lists run in parallel: each pattern adds one entry to both others, even an empty
  // one, because the lookups go by pattern index.
  regexes_.reserve(patterns_.size());
  asciiLetters_.reserve(patterns_.size());
  for (const FileNameSearchPattern& pattern : patterns_) {
    regexes_.append(pattern.regexPattern ? text::Regex::compile(*pattern.regexPattern)
                                         : std::nullopt);
    QString letters = pattern.normalizedValue;
    letters.remove(QLatin1Char('*'));
    asciiLetters_.append(isAsciiName(letters) ? std::optional(letters.toLatin1()) : std::nullopt);
  }
}

namespace {

// `letters` (lower case) occur in `name` in this order, case ignored, gaps allowed.
bool isOrderedSubsetOf(const QByteArray& letters, const QString& name) {
  qsizetype at = 0;
  for (const QChar c : name) {
    // Also keeps `letters[at]` in range once the last letter has been found.
    if (at == letters.size()) break;
    char16_t unit = c.unicode();
    if (unit >= u'A' && unit <= u'Z') unit += u'a' - u'A';
    // Taking the earliest place for a letter leaves the most of the name for the rest, so one pass
    // is enough. "rpt" is found in "Report.txt"; "tpr" is not, as no "p" follows the first "t".
    if (unit == char16_t(letters[at])) ++at;
  }
  return at == letters.size();
}

} // namespace

// The quick test can only reject; a name that passes still goes through the full match. Names with
// other characters skip it, since their pinyin holds letters that the name itself does not.
bool CompiledFileNamePatterns::matchesName(const QString& name) const {
  if (isAsciiName(name)) {
    // The forms of an ASCII name are its lower-case self and two selections of its letters,
    // so a pattern can only match when its letters occur in the name in order.
    for (const auto& letters : asciiLetters_) {
      if (!letters || !isOrderedSubsetOf(*letters, name)) return false;
    }
  }
  return matches(FileNameMatchForms::of(name));
}

bool CompiledFileNamePatterns::matches(const FileNameMatchForms& forms) const {
  const QString* texts[] = {&forms.name, &forms.pinyin, &forms.compactPinyin, &forms.initials};
  for (qsizetype i = 0; i < patterns_.size(); ++i) {
    bool found = false;
    for (const QString* text : texts) {
      // A wildcard word is tested by its expression alone. If that failed to compile, the word
      // matches nothing and so no name matches the query.
      found = patterns_[i].regexPattern ? (regexes_[i] && regexes_[i]->containsMatch(*text))
                                        : text->contains(patterns_[i].normalizedValue);
      if (found) break;
    }
    if (!found) return false;
  }
  // Also reached with no patterns at all, so a caller that wants no hits for an empty query has to
  // check for that first, as `fileNameHits` does.
  return true;
}

} // namespace olvu
