#pragma once

#include "foundation/text/regex.h"

#include <QList>
#include <QString>

#include <optional>

namespace olvu {

// One word of a file-name query: folded, with "＊" as "*". A "*" stands for exactly one
// character and "**" for two or more.
struct FileNameSearchPattern {
  QString normalizedValue;
  std::optional<QString> regexPattern; // set when the word holds a "*"

  bool operator==(const FileNameSearchPattern& other) const {
    return normalizedValue == other.normalizedValue && regexPattern == other.regexPattern;
  }
};

// Only ASCII characters: folding is lower-casing and there is no pinyin to make.
bool isAsciiName(const QString& text);

// Case- and diacritic-folded in the current locale, then lower-cased (width not folded).
QString foldedForFileSearch(const QString& text);

// The query's words in order (split at white space; words folding to nothing dropped).
QList<FileNameSearchPattern> fileNameSearchPatterns(const QString& query);

// "*" -> ".", "**" -> ".{2,}", everything else escaped; no anchors.
QString wildcardRegexPattern(const QString& word);

// The four forms a name is matched in: the folded name, its folded pinyin, that pinyin
// without separators and its initials. Pinyin is made only for names with non-ASCII
// characters (an ASCII name's pinyin is its lower-case self).
struct FileNameMatchForms {
  QString name;
  QString pinyin;
  QString compactPinyin;
  QString initials;

  static FileNameMatchForms of(const QString& name);
};

// The patterns with their expressions compiled once, for testing many names.
class CompiledFileNamePatterns {
public:
  explicit CompiledFileNamePatterns(QList<FileNameSearchPattern> patterns);

  const QList<FileNameSearchPattern>& patterns() const { return patterns_; }
  // Every pattern occurs in one of the forms (a wildcard one as a match of its expression).
  bool matches(const FileNameMatchForms& forms) const;
  // The same for a name as it is on disk. An ASCII name that cannot match is turned away
  // before its forms are made (most names of a large index).
  bool matchesName(const QString& name) const;
  // The compiled expression of pattern `index` (none for a plain word or a failed compile).
  const std::optional<text::Regex>& regex(qsizetype index) const { return regexes_[index]; }

private:
  QList<FileNameSearchPattern> patterns_;
  QList<std::optional<text::Regex>> regexes_;
  // Per pattern: its characters other than "*", which every match holds in order; none
  // when that is not ASCII (an ASCII name's forms then cannot hold it).
  QList<std::optional<QByteArray>> asciiLetters_;
};

} // namespace olvu
