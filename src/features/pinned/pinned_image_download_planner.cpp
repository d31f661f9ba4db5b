/*
 * Derives file names for saved pictures as text only; whether a name is taken is answered by a
 * function the caller passes in. A proposed name is cleaned, given an extension if it has none and
 * cut to the byte limit, then can be numbered until it is free in a folder. Both steps split a
 * name into stem and suffix by the same rule and shorten only the stem.
 */
#include "features/pinned/pinned_image_download_planner.h"

#include <QFileInfo>
#include <QTimeZone>

#include <functional>

namespace olvu::PinnedImageDownloadPlanner {

namespace {

constexpr qsizetype kMaxNameBytes = 255;

// The extension as a path's last component yields it: after the last ".", not a leading one.
QString extensionOf(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // One test covers no dot (-1) and a leading dot (0). A trailing dot also counts as no extension,
  // so "a." is later suggested as "a..png".
  if (dot <= 0 || dot == name.size() - 1) return {};
  return name.mid(dot + 1);
}

// `stem` + `tail` with whole characters cut from the end of the stem until the UTF-8 form
// fits, so the tail (a number, the extension) survives.
QString fittedStem(QString stem, const QString& tail) {
  while (!stem.isEmpty() && (stem + tail).toUtf8().size() > kMaxNameBytes) {
    stem.chop(1);
    // The first cut may have removed only the low half of a surrogate pair; the high half left
    // behind is not a character and must go too.
    if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
  }
  return stem + tail;
}

QString suffixOf(const QString& name) {
  const QString extension = extensionOf(name);
  return extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
}

QString fitted(const QString& name) {
  const QString suffix = suffixOf(name);
  return fittedStem(name.left(name.size() - suffix.size()), suffix);
}

} // namespace

QString sanitizeFilename(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('\\'))
      out += QLatin1Char('-');
    else if (c.category() == QChar::Other_Control)
      out += QLatin1Char('_');
    else
      out += c;
  }
  return out.trimmed();
}

QString defaultFilename(const QDateTime& now) {
  return QStringLiteral("PinnedImage-") +
         now.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyyMMddHHmmss")) +
         QStringLiteral(".png");
}

QString suggestedFilename(const std::optional<QString>& name, const QDateTime& now) {
  // Trimming first drops outer tabs and line breaks, which would otherwise turn into "_".
  const QString cleaned = sanitizeFilename(name.value_or(QString()).trimmed());
  if (cleaned.isEmpty() || cleaned == QLatin1String(".") || cleaned == QLatin1String(".."))
    return defaultFilename(now);
  if (!extensionOf(cleaned).isEmpty()) return fitted(cleaned);
  // The suffix is added before fitting, so its four bytes count towards the limit.
  return fitted(cleaned + QStringLiteral(".png"));
}

QString uniqueFilename(const QString& name, const std::function<bool(const QString&)>& exists,
                       const QDir& folder) {
  if (!exists(folder.filePath(name))) return name;
  const QString suffix = suffixOf(name);
  const QString stem = name.left(name.size() - suffix.size());
  for (int n = 2;; ++n) {
    // The stem is refitted for each number because " (10)" is a byte longer than " (9)". A taken
    // "a.png" becomes "a (2).png".
    const QString candidate = fittedStem(stem, QStringLiteral(" (%1)").arg(n) + suffix);
    if (!exists(folder.filePath(candidate))) return candidate;
  }
}

} // namespace olvu::PinnedImageDownloadPlanner
