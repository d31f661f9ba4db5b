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
  // The boundary finder works over its whole text, so a short prefix of a long text is cut
  // from a window first. A boundary depends only on what precedes it and the character
  // after it, so one found before the window's end is final.
  const qsizetype window = count * 8 + 64;
  if (text.size() > window) {
    // Never end the window between the halves of a surrogate pair.
    const QString head = text.left(text.at(window - 1).isHighSurrogate() ? window - 1 : window);
    const QString cut = graphemePrefix(head, count);
    if (cut.size() < head.size()) return cut;
  }
  qsizetype cut = 0;
  qsizetype seen = 0;
  forEachGrapheme(text, [&](qsizetype, qsizetype end) {
    cut = end;
    return ++seen < count;
  });
  return text.left(cut);
}

QList<QStringView> graphemeViews(const QString& text) {
  QList<QStringView> result;
  // Plain ASCII needs no boundary finder: every character is a cluster, except CR LF.
  bool ascii = true;
  for (const QChar c : text) {
    if (c.unicode() >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) {
    result.reserve(text.size());
    const QStringView view(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
      const qsizetype length =
          text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n' ? 2 : 1;
      result.append(view.sliced(i, length));
      i += length - 1;
    }
    return result;
  }
  forEachGrapheme(text, [&](qsizetype start, qsizetype end) {
    result.append(QStringView(text).sliced(start, end - start));
    return true;
  });
  return result;
}

char32_t firstScalar(QStringView character) {
  if (character.isEmpty()) return 0;
  if (character.size() > 1 && character.at(0).isHighSurrogate() && character.at(1).isLowSurrogate())
    return QChar::surrogateToUcs4(character.at(0), character.at(1));
  return character.at(0).unicode();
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
