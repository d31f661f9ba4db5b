/*
 * Turns a folder into the data of its preview card and supplies the texts, symbol names and
 * colours for its entries. build does the file system work: it checks the folder, walks its direct
 * children once, counts the ones it visits and describes the first kMaxEntries through subtitle
 * and symbolName. The kept entries are sorted only afterwards, so the sort order has no say in
 * which children are shown. Symbol names are the keys that tie symbolName to the two colour
 * functions, so a new name needs a branch in both of them or it gets their fallback colour.
 */
#include "quickpaste/preview/folder_preview_listing.h"

#include "foundation/app_localization.h"
#include "foundation/printf_format.h"
#include "foundation/text/localized_compare.h"
#include "platform/system_log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>

namespace olvu::FolderPreviewListing {

namespace {

// A macOS bundle, such as an application, is a directory on disk but is counted and labelled as a
// file here.
bool isFolder(const QFileInfo& info) {
  return info.isDir() && !info.isBundle();
}

// Only the name is matched, so no child's content is read. The default type
// (application/octet-stream) says nothing about the file, so it is turned into an invalid type and
// callers fall back to the suffix.
QMimeType typeFor(const QString& path) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
  return type.isValid() && !type.isDefault() ? type : QMimeType();
}

bool inheritsAny(const QMimeType& type, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (type.inherits(QString::fromLatin1(name))) return true;
  return false;
}

// Why the folder cannot be listed (the system's own wording), or empty when it can.
QString listingError(const QString& folderPath) {
  // QDirIterator reports an unreadable folder the same way as an empty one, so opendir is used to
  // tell them apart and to obtain errno.
  DIR* dir = ::opendir(QFile::encodeName(folderPath).constData());
  if (!dir) return QString::fromLocal8Bit(std::strerror(errno));
  ::closedir(dir);
  return {};
}

} // namespace

QString subtitle(const QString& path, bool isDirectory, const QLocale& locale) {
  if (isDirectory) return AppLocalization::string(QStringLiteral("文件夹"), locale);
  const QMimeType type = typeFor(path);
  if (type.isValid() && !type.comment().isEmpty()) return type.comment();
  // Reached when the type is unknown or has no description. An unrecognised "data.qqx" becomes
  // "QQX 文件", in the wording of the locale; a name without a suffix gets the plain text for a
  // file.
  const QString extension = QFileInfo(path).suffix().trimmed();
  if (extension.isEmpty()) return AppLocalization::string(QStringLiteral("文件"), locale);
  return formatPrintfStyle(AppLocalization::string(QStringLiteral("%@ 文件"), locale),
                           {extension.toUpper()}, locale);
}

QString symbolName(const QString& path, bool isDirectory) {
  if (isDirectory) return QStringLiteral("folder.fill");
  const QMimeType type = typeFor(path);
  if (type.isValid()) {
    if (type.name().startsWith(QLatin1String("image/"))) return QStringLiteral("photo.fill");
    // inherits follows parent types, so a C++ source file counts as text/plain and gets this
    // symbol too. Images are tested earlier because some, such as SVG, also descend from text
    // types.
    if (inheritsAny(type, {"application/pdf", "text/plain", "text/rtf", "application/rtf"}))
      return QStringLiteral("doc.richtext.fill");
    if (inheritsAny(type, {"application/zip", "application/x-tar", "application/x-7z-compressed",
                           "application/vnd.rar", "application/x-rar", "application/gzip",
                           "application/x-compressed-tar", "application/x-archive"}))
      return QStringLiteral("archivebox.fill");
    if (inheritsAny(type,
                    {"application/vnd.oasis.opendocument.spreadsheet", "application/vnd.ms-excel",
                     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                     "application/vnd.oasis.opendocument.presentation",
                     "application/vnd.ms-powerpoint",
                     "application/vnd.openxmlformats-officedocument.presentationml."
                     "presentation"}))
      return QStringLiteral("doc.fill");
  }
  // Reached when the type is unknown or matched none of the lists above. The suffix is lowercased
  // first, so "OLD.RAR" matches as well.
  static const QStringList kArchives{"zip", "rar", "7z", "tar", "gz"};
  if (kArchives.contains(QFileInfo(path).suffix().toLower()))
    return QStringLiteral("shippingbox.fill");
  return QStringLiteral("doc.fill");
}

QColor iconBackgroundColor(const QString& symbol) {
  auto rgba = [](double r, double g, double b, double a) { return QColor::fromRgbF(r, g, b, a); };
  if (symbol == QLatin1String("folder.fill")) return rgba(0.98, 0.77, 0.17, 0.22);
  if (symbol == QLatin1String("photo.fill")) return rgba(0.30, 0.68, 0.99, 0.18);
  if (symbol == QLatin1String("doc.richtext.fill") || symbol == QLatin1String("doc.fill"))
    return rgba(0.26, 0.48, 0.96, 0.16);
  if (symbol == QLatin1String("shippingbox.fill") || symbol == QLatin1String("archivebox.fill"))
    return rgba(0.56, 0.51, 0.93, 0.18);
  // Neutral tint for other symbols; none of the names that symbolName returns gets this far.
  return rgba(0, 0, 0, 0.07);
}

QColor iconForegroundColor(const QString& symbol, bool dark) {
  if (symbol == QLatin1String("folder.fill")) return QColor::fromRgbF(0.80, 0.57, 0.07);
  if (symbol == QLatin1String("photo.fill")) return QColor::fromRgbF(0.15, 0.52, 0.93);
  if (symbol == QLatin1String("doc.richtext.fill") || symbol == QLatin1String("doc.fill"))
    return QColor::fromRgbF(0.20, 0.40, 0.92);
  if (symbol == QLatin1String("shippingbox.fill") || symbol == QLatin1String("archivebox.fill"))
    return QColor::fromRgbF(0.43, 0.37, 0.84);
  return dark ? QColor::fromRgbF(1, 1, 1, 0.78) : QColor::fromRgbF(0, 0, 0, 0.78);
}

void sortEntries(QList<FolderPreviewEntry>& entries, const QString& localeId) {
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const FolderPreviewEntry& a, const FolderPreviewEntry& b) {
                     // When exactly one of the two is a folder, a.isDirectory gives opposite
                     // answers for the two argument orders, as the strict ordering required by
                     // stable_sort demands.
                     if (a.isDirectory != b.isDirectory) return a.isDirectory;
                     return text::localizedStandardCompare(a.name, b.name, localeId) < 0;
                   });
}

FolderPreviewLoadState build(const QString& folderPath, const QString& localeId) {
  const QFileInfo folder(folderPath);
  if (!folder.exists()) return {std::nullopt, QStringLiteral("文件夹不存在，可能已被移动或删除。")};
  // The system's wording goes to the log only; the card gets a general message.
  if (const QString error = listingError(folderPath); !error.isEmpty()) {
    SystemLog::error(QStringLiteral("preview"),
                     QStringLiteral("文件夹预览读取失败: %1 (%2)").arg(folderPath, error));
    return {std::nullopt, QStringLiteral("读取目录失败，请检查访问权限。")};
  }
  const QLocale locale(localeId.isEmpty() ? QLocale().name() : localeId);
  FolderPreviewSummary summary;
  // fileName() is empty for "/" and for a path ending in a slash, so the whole path is used as the
  // title then.
  summary.folderName = folder.fileName().isEmpty() ? folderPath : folder.fileName();
  // Hidden entries are skipped; the iterator keeps memory flat for huge folders.
  QDirIterator it(folderPath, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
  qint64 listed = 0;
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    const bool directory = isFolder(info);
    // The conditional yields the counter itself, not a copy, so the increment lands in the
    // summary. Counting goes on past the cap because the header shows totals for the whole folder.
    ++(directory ? summary.folderCount : summary.fileCount);
    ++listed;
    // Types and texts are worked out only for the entries that are kept, so in a huge folder the
    // remaining children cost little more than a count.
    if (summary.entries.size() < kMaxEntries) {
      const QString path = info.filePath();
      summary.entries.append({path, info.fileName(), subtitle(path, directory, locale),
                              symbolName(path, directory), directory});
    }
  }
  sortEntries(summary.entries, localeId);
  if (const QDateTime modified = folder.lastModified(); modified.isValid())
    summary.modified = modified;
  // With 25 children, 10 are kept and 15 remain; with 10 or fewer the result is 0.
  summary.remainingItemCount = std::max<qint64>(listed - summary.entries.size(), 0);
  return {summary, {}};
}

QString summaryText(const FolderPreviewSummary& summary, const QLocale& locale) {
  return formatPrintfStyle(
      AppLocalization::string(QStringLiteral("%lld 个文件夹 · %lld 个文件"), locale),
      {summary.folderCount, summary.fileCount}, locale);
}

} // namespace olvu::FolderPreviewListing
