/*
 * Extracts a card's title, site name, description, icon and picture address from the start of an
 * HTML page, using patterns rather than a full HTML parser. parse() settles the charset, decodes
 * the bytes, goes through the meta and link tags once and then fills what is still empty. Texts
 * pass through unescaped() and addresses through webURL(), which rejects those that are not web
 * addresses. Broken or absent markup leaves fields to their fallbacks instead of causing an error.
 */
#include "quickpaste/preview/link_page_summary.h"

#include "foundation/text/code_page_decoding.h"
#include "quickpaste/preview/link_preview_rules.h"

#include <QHash>
#include <QRegularExpression>

namespace olvu::LinkPageSummaryParser {

namespace {

// Only the head matters; later bytes are not searched.
constexpr qsizetype kHeadBytes = 256 * 1024;

// The three groups are the double-quoted, single-quoted and bare forms of a value. A missing
// attribute and an empty one both give an empty string. The name goes into the pattern as it is,
// so it must hold no special characters.
QString attribute(const QString& tag, const QString& name) {
  const QRegularExpression re(
      QStringLiteral("\\b%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))").arg(name),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(tag);
  if (!m.hasMatch()) return {};
  for (int i = 1; i <= 3; ++i)
    if (m.capturedLength(i) > 0) return m.captured(i);
  return {};
}

// Tags dropped and character references resolved; enough for titles and descriptions.
QString unescaped(const QString& html) {
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  static const QRegularExpression reference(QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);"));
  // Tags go before references are resolved, so an escaped less-than sign stays as text and is not
  // taken for the start of a tag.
  QString text = QString(html).remove(tag);
  QString out;
  qsizetype last = 0;
  for (auto it = reference.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(text).mid(last, m.capturedStart() - last);
    const QString name = m.captured(1);
    char32_t code = 0;
    bool ok = false;
    if (name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive))
      code = name.mid(2).toUInt(&ok, 16);
    else if (name.startsWith(QLatin1Char('#')))
      code = name.mid(1).toUInt(&ok, 10);
    else {
      static const QHash<QString, char32_t> named{{"amp", U'&'},  {"lt", U'<'},    {"gt", U'>'},
                                                  {"quot", U'"'}, {"apos", U'\''}, {"nbsp", U' '}};
      // An unknown name yields 0, which marks the reference as unresolved.
      code = named.value(name.toLower());
      ok = code != 0;
    }
    // "&#65;" and "&#x41;" both become A. Unknown names, zero and codes beyond 0x10FFFF stay as
    // they were written.
    out += ok && code > 0 && code <= 0x10FFFF ? QString::fromUcs4(&code, 1) : m.captured(0);
    last = m.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out.simplified();
}

std::optional<QUrl> webURL(const QString& text, const QUrl& base) {
  // An empty reference would resolve to the base itself and pass for a real address.
  if (text.isEmpty()) return std::nullopt;
  // Unescaped first, because addresses in attributes write their ampersands as references.
  const QUrl url = base.resolved(QUrl(unescaped(text)));
  return LinkPreviewRules::isWebAddress(url) ? std::optional(url) : std::nullopt;
}

} // namespace

// The HTTP header takes precedence over the page's own declaration; an empty result means that
// neither names a charset.
QByteArray charset(const QByteArray& contentType, const QByteArray& body) {
  static const QRegularExpression header(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9_:.-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
  if (const auto m = header.match(QString::fromLatin1(contentType)); m.hasMatch())
    return m.captured(1).toLatin1();
  static const QRegularExpression meta(
      QStringLiteral("<meta[^>]+charset\\s*=\\s*[\"']?([A-Za-z0-9_:.-]+)"),
      QRegularExpression::CaseInsensitiveOption);
  // Latin-1 maps each byte to one character, so the bytes can be searched before their encoding is
  // known. The pattern fits both a charset attribute and a charset inside a content attribute.
  if (const auto m = meta.match(QString::fromLatin1(body.left(4096))); m.hasMatch())
    return m.captured(1).toLatin1();
  return {};
}

LinkPageSummary parse(const QByteArray& body, const QByteArray& contentType, const QUrl& base) {
  const QByteArray head = body.left(kHeadBytes);
  const QByteArray name = charset(contentType, head);
  // Without a charset name, or when decoding by that name gives nothing, the bytes are read as
  // UTF-8.
  const QString html = (name.isEmpty() ? std::nullopt : text::decodedCharset(head, name))
                           .value_or(QString::fromUtf8(head));
  LinkPageSummary summary;
  static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
  if (const auto m = title.match(html); m.hasMatch()) summary.title = unescaped(m.captured(1));
  static const QRegularExpression tags(QStringLiteral("<(meta|link)\\b[^>]*>"),
                                       QRegularExpression::CaseInsensitiveOption);
  QString ogTitle;
  QString description;
  QString ogDescription;
  for (auto it = tags.globalMatch(html); it.hasNext();) {
    const QString tag = it.next().captured(0);
    if (tag.startsWith(QLatin1String("<link"), Qt::CaseInsensitive)) {
      const QString rel = attribute(tag, QStringLiteral("rel")).toLower();
      // The rel value is compared word by word, so "shortcut icon" counts but "apple-touch-icon"
      // does not. A link whose address is rejected leaves iconURL unset, so a later one can still
      // supply it.
      if (!summary.iconURL && rel.split(QLatin1Char(' ')).contains(QLatin1String("icon")))
        summary.iconURL = webURL(attribute(tag, QStringLiteral("href")), base);
      continue;
    }
    // A tag with only one of the two attributes gets that one as its key, as the other adds an
    // empty string.
    const QString key =
        (attribute(tag, QStringLiteral("property")) + attribute(tag, QStringLiteral("name")))
            .toLower();
    const QString content = attribute(tag, QStringLiteral("content"));
    if (key == QLatin1String("og:title"))
      ogTitle = unescaped(content);
    else if (key == QLatin1String("og:site_name"))
      summary.siteName = unescaped(content);
    else if (key == QLatin1String("og:description"))
      ogDescription = unescaped(content);
    else if (key == QLatin1String("description"))
      description = unescaped(content);
    else if (key == QLatin1String("og:image") && !summary.imageURL)
      summary.imageURL = webURL(content, base);
  }
  // The fallbacks wait until all tags are read, so the order of tags in the page does not matter:
  // an og:title beats the title element, and og:description beats the plain description.
  if (!ogTitle.isEmpty()) summary.title = ogTitle;
  summary.description = ogDescription.isEmpty() ? description : ogDescription;
  if (summary.siteName.isEmpty()) summary.siteName = base.host();
  // The leading slash resolves to the root of the host, whatever the page's own path is.
  if (!summary.iconURL) summary.iconURL = webURL(QStringLiteral("/favicon.ico"), base);
  return summary;
}

} // namespace olvu::LinkPageSummaryParser
