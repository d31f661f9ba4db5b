#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace olvu {

// What the page card shows of a fetched page, read from its HTML head without running it.
struct LinkPageSummary {
  QString title;
  QString siteName;
  QString description;
  std::optional<QUrl> imageURL;
  std::optional<QUrl> iconURL;
  bool operator==(const LinkPageSummary&) const = default;
};

namespace LinkPageSummaryParser {

// The charset named by a Content-Type header value, else by the page's own meta tags.
QByteArray charset(const QByteArray& contentType, const QByteArray& body);
// Decodes the body by its charset (UTF-8 when none or unknown) and reads title, Open Graph
// fields and the icon; relative addresses resolve against `base`, and only http(s) ones are
// kept. Any thread.
LinkPageSummary parse(const QByteArray& body, const QByteArray& contentType, const QUrl& base);

} // namespace LinkPageSummaryParser
} // namespace olvu
