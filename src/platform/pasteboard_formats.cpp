#include "platform/pasteboard_formats.h"

#include "platform/pasteboard.h"

#include <QUrl>

namespace olvu {

QStringList preferredImageTypes(const QStringList& offered) {
  using namespace PasteboardType;
  QStringList result;
  for (const char* type : {Png, Tiff, Jpeg, Gif, Heic, Heif, Webp}) {
    if (offered.contains(QLatin1String(type))) result.append(QLatin1String(type));
  }
  for (const QString& type : offered) {
    if (type.startsWith(QLatin1String("image/")) && !result.contains(type)) result.append(type);
  }
  return result;
}

bool isHeicType(const QString& type) {
  return type == QLatin1String(PasteboardType::Heic) || type == QLatin1String(PasteboardType::Heif);
}

namespace PasteboardFormats {
namespace {

QStringList filePathsFromLines(const QList<QByteArray>& lines) {
  QStringList paths;
  for (QByteArray line : lines) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile() && !url.toLocalFile().isEmpty()) {
      paths.append(url.toLocalFile());
    }
  }
  return paths;
}

QList<QByteArray> encodedUrls(const QStringList& paths) {
  QList<QByteArray> urls;
  for (const QString& path : paths)
    urls.append(QUrl::fromLocalFile(path).toEncoded());
  return urls;
}

} // namespace

QStringList filePathsFromUriList(const QByteArray& bytes) {
  return filePathsFromLines(bytes.split('\n'));
}

QStringList filePathsFromGnomeCopiedFiles(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  if (lines.isEmpty()) return {};
  const QByteArray action = lines.takeFirst().trimmed();
  if (action != "copy" && action != "cut") return {};
  return filePathsFromLines(lines);
}

QByteArray uriListFromFilePaths(const QStringList& paths) {
  QByteArray out;
  for (const QByteArray& url : encodedUrls(paths))
    out += url + "\r\n";
  return out;
}

QByteArray gnomeCopiedFilesFromFilePaths(const QStringList& paths) {
  QList<QByteArray> lines{"copy"};
  lines.append(encodedUrls(paths));
  return lines.join('\n');
}

QString decodeText(const QString& type, const QByteArray& bytes) {
  QByteArray data = bytes;
  if (data.endsWith('\0')) data.chop(1);
  if (type == QLatin1String(PasteboardType::Latin1String)) return QString::fromLatin1(data);
  return QString::fromUtf8(data);
}

} // namespace PasteboardFormats
} // namespace olvu
