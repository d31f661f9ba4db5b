/*
 * Reduces a clipboard item to one payload and words it as program arguments. The item's content
 * type picks the path in forItem: link candidates go through shareableUrl, and files must exist on
 * disk at that moment. A payload that passes neither test nor holds text stays None, for which
 * both argument methods return nothing.
 */
#include "quickpaste/commands/share_payload.h"

#include <QFileInfo>

namespace olvu {

std::optional<QUrl> SharePayload::shareableUrl(const QString& text) {
  if (text.isEmpty() || text.contains(QLatin1Char('\n'))) return std::nullopt;
  const QString spelled =
      text.startsWith(QLatin1String("www.")) ? QStringLiteral("https://") + text : text;
  // Strict parsing refuses text with a space in it, which tolerant parsing would repair into a
  // link.
  const QUrl url(spelled, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return std::nullopt;
  return url;
}

SharePayload SharePayload::forItem(const ClipboardItem& item,
                                   const std::optional<QString>& imageFile) {
  SharePayload payload;
  const auto fileOf = [&](const std::optional<QUrl>& url) {
    // isFile is false for a missing path and for a directory; the payload then keeps its kind.
    if (url && url->isLocalFile() && QFileInfo(url->toLocalFile()).isFile()) {
      payload.kind = Kind::File;
      payload.filePath = url->toLocalFile();
    }
  };
  const auto textOf = [&](const QString& raw) {
    const QString text = raw.trimmed();
    if (const auto url = shareableUrl(text)) {
      payload.kind = Kind::Link;
      payload.url = *url;
    } else if (!text.isEmpty()) {
      payload.kind = Kind::Text;
      payload.text = text;
    }
  };
  switch (item.contentType()) {
  case ClipboardContentType::Link:
    // A detected link that is not shareable falls through to the plain text, which may still give
    // a Link or a Text.
    if (item.detectedLinkURLString) {
      if (const auto url = shareableUrl(*item.detectedLinkURLString)) {
        payload.kind = Kind::Link;
        payload.url = *url;
        return payload;
      }
    }
    textOf(item.plainText);
    return payload;
  case ClipboardContentType::Image:
    if (item.filePath && !item.filePath->isEmpty()) fileOf(item.resolvedStoredFileURL());
    // The PNG copy counts only when the item's own file gave nothing.
    if (payload.kind == Kind::None && imageFile) fileOf(QUrl::fromLocalFile(*imageFile));
    return payload;
  case ClipboardContentType::File:
    fileOf(item.resolvedStoredFileURL());
    return payload;
  default:
    textOf(item.plainText);
    return payload;
  }
}

QStringList SharePayload::mailArguments() const {
  switch (kind) {
  case Kind::Text:
    return {QStringLiteral("--utf8"), QStringLiteral("--body"), text};
  case Kind::Link:
    return {QStringLiteral("--utf8"), QStringLiteral("--body"), url.toString()};
  case Kind::File:
    return {QStringLiteral("--utf8"), QStringLiteral("--attach"), filePath};
  case Kind::None:
    break;
  }
  return {};
}

std::optional<QString> SharePayload::applicationArgument() const {
  if (kind == Kind::File) return filePath;
  if (kind == Kind::Link) return url.toString();
  return std::nullopt;
}

} // namespace olvu
