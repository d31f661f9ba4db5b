#include "foundation/text/graphemes.h"

#include <QTextBoundaryFinder>

namespace olvu::text {
namespace {

// Calls `visit(start, end)` for each cluster until it returns false.
template <typename Visit> void forEachGrapheme(const QString& text, Visit visit) {
  if (text.isEmpty()) return;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  while (true) {
    const qsizetype end = finder.toNextBoundary();
    if (end < 0 || end <= start) return;
    if (!visit(start, end)) return;
    start = end;
  }
}

} // namespace

qsizetype graphemeCount(const QString& text) {
  qsizetype count = 0;
  forEachGrapheme(text, [&](qsizetype, qsizetype) {
    ++count;
    return true;
  });
  return count;
}

QString graphemePrefix(const QString& text, qsizetype count) {
  if (count <= 0) return {};
  qsizetype cut = 0;
  qsizetype seen = 0;
  forEachGrapheme(text, [&](qsizetype, qsizetype end) {
    cut = end;
    return ++seen < count;
  });
  return text.left(cut);
}

QStringList graphemes(const QString& text) {
  QStringList result;
  forEachGrapheme(text, [&](qsizetype start, qsizetype end) {
    result.append(text.mid(start, end - start));
    return true;
  });
  return result;
}

} // namespace olvu::text
