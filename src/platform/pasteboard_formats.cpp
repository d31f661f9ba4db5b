/*
 * Translates between raw pasteboard bytes and the paths and text the program works with, and
 * chooses among the offered types. For text, preferredTextType ranks the type names and decodeText
 * picks the decoder from the same name, so a type added to one needs a look at the other. For
 * files, the two list formats share one line parser for reading and one URL encoder for writing.
 * No state is kept between calls.
 */
#include "platform/pasteboard_formats.h"

#include "foundation/text/code_page_decoding.h"
#include "platform/pasteboard.h"

#include <QStringDecoder>
#include <QUrl>

namespace olvu {

QStringList preferredImageTypes(const QStringList& offered) {
  using namespace PasteboardType;
  QStringList result;
  // Known types come out in this fixed order and the rest in the owner's order: BMP, JPEG, PNG
  // becomes PNG, JPEG, BMP.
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
    // Splitting at the line feed leaves the carriage return of a CRLF line end, which trimming
    // removes.
    line = line.trimmed();
    // Lines that start with # are comments in a URI list.
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
    // An entry that is no local file, such as a web address, is skipped without giving up the rest
    // of the list.
    if (url.isValid() && url.isLocalFile() && !url.toLocalFile().isEmpty()) {
      paths.append(url.toLocalFile());
    }
  }
  return paths;
}

// The lower-case charset parameter of a text/plain type; empty without one, nothing for
// other types.
std::optional<QString> plainTextCharset(const QString& type) {
  const QStringList parts = type.split(QLatin1Char(';'));
  if (parts.first().trimmed().compare(QLatin1String(PasteboardType::PlainText),
                                      Qt::CaseInsensitive) != 0) {
    return std::nullopt;
  }
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QString parameter = parts.at(i).trimmed();
    const qsizetype equals = parameter.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    // compare() gives 0 for equal names, so a nonzero result means some other parameter.
    if (parameter.left(equals).trimmed().compare(QLatin1String("charset"), Qt::CaseInsensitive))
      continue;
    QString value = parameter.mid(equals + 1).trimmed();
    // The length check keeps a single quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
      value = value.mid(1, value.size() - 2);
    return value.toLower();
  }
  return QString();
}

bool isUtf8Charset(const QString& charset) {
  return charset == QLatin1String("utf-8") || charset == QLatin1String("utf8");
}

bool isUtf16Charset(const QString& charset) {
  return charset.startsWith(QLatin1String("utf-16")) || charset == QLatin1String("ucs-2");
}

// Lower is more faithful; -1 for types that are not text.
int textTypeRank(const QString& type) {
  using namespace PasteboardType;
  if (type == QLatin1String(Utf8String)) return 0;
  if (const auto charset = plainTextCharset(type)) {
    if (isUtf8Charset(*charset)) return 1;
    if (isUtf16Charset(*charset)) return 2;
    // Takes in plain text with no charset as well as charsets that are neither UTF-8 nor UTF-16.
    return 3;
  }
  if (type == QLatin1String(CompoundText)) return 4;
  if (type == QLatin1String(Text)) return 5;
  if (type == QLatin1String(Latin1String)) return 6;
  return -1;
}

QString decodeUtf16(const QByteArray& bytes, const QString& charset) {
  QStringConverter::Encoding encoding = QStringConverter::Utf16;
  if (charset == QLatin1String("utf-16le")) {
    encoding = QStringConverter::Utf16LE;
  } else if (charset == QLatin1String("utf-16be")) {
    encoding = QStringConverter::Utf16BE;
  } else if (!bytes.startsWith("\xff\xfe") && !bytes.startsWith("\xfe\xff")) {
    // No byte-order mark: the zero bytes of ASCII characters tell the order.
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      if (bytes.at(i) == 0) ++(i % 2 == 0 ? evenZeros : oddZeros);
    }
    // "AB" as 41 00 42 00 has two zeros at odd places and none at even ones, so it is
    // little-endian. A tie, as in text without zero bytes, also goes to little-endian.
    encoding = evenZeros > oddZeros ? QStringConverter::Utf16BE : QStringConverter::Utf16LE;
  }
  QStringDecoder decoder(encoding);
  return decoder.decode(bytes);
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
  // The first line must name the action, else the bytes are not in this format. The result does
  // not tell a cut from a copy.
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

QString preferredTextType(const QStringList& offered) {
  QString best;
  int bestRank = -1;
  for (const QString& type : offered) {
    const int rank = textTypeRank(type);
    // The strict comparison keeps the first offered among equals. STRING, text/plain and
    // UTF8_STRING rank 6, 3 and 0, so the last wins; with no text type the result stays empty.
    if (rank >= 0 && (bestRank < 0 || rank < bestRank)) {
      best = type;
      bestRank = rank;
    }
  }
  return best;
}

QString decodeText(const QString& type, const QByteArray& bytes) {
  using namespace PasteboardType;
  QString text;
  const std::optional<QString> charset = plainTextCharset(type);
  if (type == QLatin1String(Latin1String)) {
    text = QString::fromLatin1(bytes);
  } else if (type == QLatin1String(CompoundText)) {
    // Latin-1 gives a character for every byte, so there is still text when the charset decoder
    // returns nothing.
    text = text::decodedCharset(bytes, "COMPOUND_TEXT").value_or(QString::fromLatin1(bytes));
  } else if (charset && isUtf16Charset(*charset)) {
    text = decodeUtf16(bytes, *charset);
  } else if (charset && !charset->isEmpty() && !isUtf8Charset(*charset)) {
    // A charset that cannot be decoded falls back to UTF-8.
    text = text::decodedCharset(bytes, charset->toLatin1()).value_or(QString::fromUtf8(bytes));
  } else {
    // UTF8_STRING, TEXT and plain text without a charset end up here.
    text = QString::fromUtf8(bytes);
  }
  // Drops one trailing zero character, as left by an owner that sends a C string with its
  // terminator.
  if (text.endsWith(QChar(0))) text.chop(1);
  return text;
}

} // namespace PasteboardFormats
} // namespace olvu
