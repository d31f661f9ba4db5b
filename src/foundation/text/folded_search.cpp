#include "foundation/text/folded_search.h"

#include <QTextBoundaryFinder>

#include <vector>

namespace olvu::text {
namespace {

// The folded text with, for each of its UTF-16 units, the unfolded cluster it came from.
struct FoldedText {
  QString text;
  std::vector<qsizetype> clusterStart; // per folded unit
  std::vector<qsizetype> clusterEnd;   // per folded unit
};

// Without `mapped`, only the folded text is made (no cluster positions).
FoldedText foldByCluster(const QString& text, FoldOption options, const QString& localeId,
                         bool mapped = true) {
  FoldedText out;
  out.text.reserve(text.size());
  if (mapped) {
    out.clusterStart.reserve(text.size());
    out.clusterEnd.reserve(text.size());
  }
  // ASCII folds without ICU (lower case; no marks, no width forms), except under the Turkic
  // rules, where "I" folds to a dotless i.
  const bool asciiShortcut = !isTurkicFoldLocale(localeId);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = finder.toNextBoundary();
    if (end <= start) end = text.size();
    const QStringView cluster = QStringView(text).sliced(start, end - start);
    if (asciiShortcut && cluster.size() == 1 && cluster.front().unicode() < 0x80) {
      const QChar c = cluster.front();
      out.text.append(hasOption(options, FoldOption::CaseInsensitive) ? c.toLower() : c);
    } else {
      out.text.append(folded(cluster.toString(), options, localeId));
    }
    if (mapped) {
      out.clusterStart.resize(out.text.size(), start);
      out.clusterEnd.resize(out.text.size(), end);
    }
    start = end;
  }
  return out;
}

bool isAscii(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x80) return false;
  }
  return true;
}

} // namespace

QString clusterFolded(const QString& text, FoldOption options, const QString& localeId) {
  // Every ASCII cluster is one character, or CR LF, which no option changes.
  if (!isTurkicFoldLocale(localeId) && isAscii(text))
    return hasOption(options, FoldOption::CaseInsensitive) ? text.toLower() : text;
  return foldByCluster(text, options, localeId, false).text;
}

std::optional<TextRange> foldedFind(const QString& text, const QString& query, FoldOption options,
                                    const QString& localeId) {
  const QString needle = folded(query, options, localeId);
  if (needle.isEmpty() || text.isEmpty()) return std::nullopt;
  const FoldedText haystack = foldByCluster(text, options, localeId);
  const qsizetype at = haystack.text.indexOf(needle);
  if (at < 0) return std::nullopt;
  const qsizetype last = at + needle.size() - 1;
  const qsizetype start = haystack.clusterStart[static_cast<size_t>(at)];
  const qsizetype end = haystack.clusterEnd[static_cast<size_t>(last)];
  return TextRange{start, end - start};
}

} // namespace olvu::text
