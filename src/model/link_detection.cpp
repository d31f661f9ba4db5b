#include "model/link_detection.h"

#include "foundation/text/trimming.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace olvu {
namespace {

// Extensions that make a bare "name.ext" a file name rather than a host.
const QSet<QString>& bareLinkFileExtensionLabels() {
  static const QSet<QString> labels{
      "7z",     "bmp",   "c",     "cpp",  "css",  "csv",  "db",   "dmg",  "doc",  "docx", "gif",
      "gz",     "h",     "heic",  "heif", "hpp",  "html", "ico",  "java", "jpeg", "jpg",  "js",
      "json",   "jsx",   "kt",    "lock", "log",  "md",   "mov",  "mp3",  "mp4",  "pdf",  "php",
      "pkg",    "plist", "png",   "ppt",  "pptx", "py",   "rar",  "rb",   "rs",   "rtf",  "sh",
      "sqlite", "svg",   "swift", "tar",  "tif",  "tiff", "toml", "ts",   "tsx",  "txt",  "wav",
      "webp",   "xls",   "xlsx",  "xml",  "yaml", "yml",  "zip"};
  return labels;
}

// Top-level labels that never make a bare link: the product's own name.
const QSet<QString>& nonLinkBareTopLevelLabels() {
  static const QSet<QString> labels{QStringLiteral("olvu")};
  return labels;
}

const QSet<QString>& validTopLevelDomains() {
  static const QSet<QString> domains =
      LinkDetection::loadTopLevelDomains(LinkDetection::resourceCandidates());
  return domains;
}

bool containsWhitespace(QStringView text) {
  // Every white-space or newline character is in the BMP, so UTF-16 units suffice.
  return std::any_of(text.begin(), text.end(),
                     [](QChar c) { return text::isWhitespaceOrNewline(c.unicode()); });
}

bool hostLabelIsValid(QStringView label) {
  for (QChar c : label) {
    const char16_t u = c.unicode();
    const bool ok =
        (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-';
    if (!ok) return false;
  }
  return true;
}

bool allNumbers(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size()) {
      if (!QChar::isNumber(QChar::surrogateToUcs4(c, text[i + 1]))) return false;
      ++i;
    } else if (!c.isNumber()) {
      return false;
    }
  }
  return true;
}

// The canonical decimal text of 0...255: ASCII digits, no sign, no leading zero.
bool isCanonicalOctet(QStringView piece) {
  if (piece.isEmpty() || piece.size() > 3) return false;
  for (QChar c : piece) {
    if (c < u'0' || c > u'9') return false;
  }
  if (piece.size() > 1 && piece[0] == u'0') return false;
  return piece.toInt() <= 255;
}

// The first non-empty piece of the text split at "/", "?" and "#"; the whole text when there
// is none.
QString firstPieceBetweenSeparators(const QString& text) {
  qsizetype start = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    if (end || text[i] == u'/' || text[i] == u'?' || text[i] == u'#') {
      if (i > start) return text.mid(start, i - start);
      start = i + 1;
    }
  }
  return text;
}

bool looksLikeBareLink(const QString& text, const QSet<QString>& topLevelDomains) {
  if (containsWhitespace(text)) return false;
  QString candidate = firstPieceBetweenSeparators(text);
  if (candidate.isEmpty()) return false;

  if (candidate.startsWith(u'[') && candidate.contains(u']')) {
    candidate = candidate.left(candidate.indexOf(u']') + 1);
  } else if (const qsizetype colon = candidate.lastIndexOf(u':'); colon >= 0) {
    if (allNumbers(QStringView(candidate).mid(colon + 1))) candidate = candidate.left(colon);
  }
  if (candidate.isEmpty()) return false;

  if (candidate.compare(u"localhost", Qt::CaseInsensitive) == 0) return true;

  const QList<QStringView> labels = QStringView(candidate).split(u'.');
  if (labels.size() == 4 && std::all_of(labels.begin(), labels.end(), isCanonicalOctet))
    return true;
  if (labels.size() < 2) return false;
  for (QStringView label : labels) {
    if (label.isEmpty() || !hostLabelIsValid(label)) return false;
  }
  if (labels.last().size() < 2) return false;
  const QString topLevel = labels.last().toString().toLower();
  if (!topLevelDomains.contains(topLevel)) return false;
  if (candidate == text && bareLinkFileExtensionLabels().contains(topLevel)) return false;
  return !nonLinkBareTopLevelLabels().contains(topLevel);
}

bool isHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Characters a URL component may hold (RFC 3986): unreserved and sub-delimiters, plus the
// component's own extras; non-ASCII characters are accepted as they stand (IRIs), and a
// "%" must start an escape.
bool componentIsValid(QStringView text, QStringView extras) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.unicode() >= 0x80) {
      if (c.isSpace() || c.category() == QChar::Other_Control) return false;
      continue;
    }
    if (c == u'%') {
      if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
        return false;
      i += 2;
      continue;
    }
    const char16_t u = c.unicode();
    const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                            (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_' || u == '~';
    if (!unreserved && !QStringView(u"!$&'()*+,;=").contains(c) && !extras.contains(c))
      return false;
  }
  return true;
}

struct ParsedURL {
  QString host; // percent-decoded
};

// The one URL parser of link detection, used for detecting and for re-parsing:
// scheme "://" authority, then path, query and fragment, each checked for the characters
// RFC 3986 allows. Unlike QUrl it does not apply DNS rules to the host (a label may start
// or end with "-").
std::optional<ParsedURL> parseURL(QStringView text) {
  const qsizetype schemeEnd = text.indexOf(u"://");
  if (schemeEnd <= 0 || !text[0].isLetter() || text[0].unicode() >= 0x80) return std::nullopt;
  for (QChar c : text.first(schemeEnd)) {
    const char16_t u = c.unicode();
    const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                    u == '+' || u == '-' || u == '.';
    if (!ok) return std::nullopt;
  }
  QStringView rest = text.sliced(schemeEnd + 3);
  qsizetype authorityEnd = 0;
  while (authorityEnd < rest.size() && !QStringView(u"/?#").contains(rest[authorityEnd]))
    ++authorityEnd;
  QStringView authority = rest.first(authorityEnd);
  QStringView tail = rest.sliced(authorityEnd);

  if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
    if (!componentIsValid(authority.first(at), u":")) return std::nullopt;
    authority = authority.sliced(at + 1);
  }
  QStringView host = authority;
  QStringView port;
  if (authority.startsWith(u'[')) {
    const qsizetype close = authority.indexOf(u']');
    if (close < 0) return std::nullopt;
    host = authority.first(close + 1);
    QStringView after = authority.sliced(close + 1);
    if (!after.isEmpty() && !after.startsWith(u':')) return std::nullopt;
    port = after.isEmpty() ? after : after.sliced(1);
    for (QChar c : host.sliced(1, host.size() - 2)) {
      if (!isHexDigit(c) && c != u':' && c != u'.') return std::nullopt;
    }
  } else {
    if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0) {
      host = authority.first(colon);
      port = authority.sliced(colon + 1);
    }
    if (!componentIsValid(host, u"")) return std::nullopt;
  }
  for (QChar c : port) {
    if (c < u'0' || c > u'9') return std::nullopt;
  }

  const qsizetype fragmentAt = tail.indexOf(u'#');
  const QStringView beforeFragment = fragmentAt >= 0 ? tail.first(fragmentAt) : tail;
  if (fragmentAt >= 0 && !componentIsValid(tail.sliced(fragmentAt + 1), u":@/?"))
    return std::nullopt;
  const qsizetype queryAt = beforeFragment.indexOf(u'?');
  const QStringView path = queryAt >= 0 ? beforeFragment.first(queryAt) : beforeFragment;
  if (queryAt >= 0 && !componentIsValid(beforeFragment.sliced(queryAt + 1), u":@/?")) {
    return std::nullopt;
  }
  if (!componentIsValid(path, u":@/")) return std::nullopt;
  return ParsedURL{QUrl::fromPercentEncoding(host.toUtf8())};
}

std::optional<QString> parsedURLText(const QString& text) {
  if (!parseURL(text)) return std::nullopt;
  return text;
}

} // namespace

namespace LinkDetection {

QSet<QString> fallbackTopLevelDomains() {
  return {"app", "cn",  "co",  "com", "dev", "edu", "gov", "io",
          "jp",  "net", "org", "top", "tv",  "uk",  "us",  "xyz"};
}

QStringList resourceCandidates() {
  return {QStringLiteral(":/data/Resources/QuickPasteIANA/iana-tlds.txt"),
          QStringLiteral(":/data/QuickPasteIANA/iana-tlds.txt"),
          QStringLiteral(":/data/iana-tlds.txt")};
}

QSet<QString> loadTopLevelDomains(const QStringList& candidates) {
  for (const QString& path : candidates) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString content = decoder.decode(file.readAll());
    if (decoder.hasError()) return fallbackTopLevelDomains();
    QSet<QString> domains;
    // Lines end at any newline character: LF, VT, FF, CR, NEL, LS, PS.
    static const QRegularExpression newline(
        QStringLiteral("[\\n\\v\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
    for (const QString& line : content.split(newline, Qt::SkipEmptyParts)) {
      const QString entry = text::trimmedWhitespaceAndNewlines(line).toLower();
      if (entry.isEmpty() || entry.startsWith(u'#')) continue;
      domains.insert(entry);
    }
    return domains.isEmpty() ? fallbackTopLevelDomains() : domains;
  }
  return fallbackTopLevelDomains();
}

std::optional<QString> detectedLinkURLString(const QString& text,
                                             const QSet<QString>& topLevelDomains) {
  // A view, so a long text with a trailing newline is not copied to be trimmed; QStringView
  // trims exactly the white space and line breaks text::isWhitespaceOrNewline names.
  const QStringView trimmedView = QStringView(text).trimmed();
  if (trimmedView.isEmpty() || trimmedView.size() > kMaxLinkLength) return std::nullopt;
  const QString trimmed = trimmedView.toString();
  if (containsWhitespace(trimmed)) return std::nullopt;
  if (trimmed.startsWith(u"http://") || trimmed.startsWith(u"https://")) {
    // The prefix fixes the scheme as http or https; the host must be there.
    const auto url = parseURL(trimmed);
    if (!url || url->host.isEmpty()) return std::nullopt;
    return trimmed;
  }
  if (trimmed.startsWith(u"www.")) return parsedURLText(QStringLiteral("https://") + trimmed);
  if (looksLikeBareLink(trimmed, topLevelDomains)) {
    return parsedURLText(QStringLiteral("https://") + trimmed);
  }
  return std::nullopt;
}

} // namespace LinkDetection

std::optional<QString> quickPasteDetectedLinkURLString(const QString& text) {
  return LinkDetection::detectedLinkURLString(text, validTopLevelDomains());
}

bool quickPasteIsLinkText(const QString& text) {
  const auto detected = quickPasteDetectedLinkURLString(text);
  return detected && parseURL(*detected).has_value();
}

} // namespace olvu
