#include "quickpaste/preview/link_preview_rules.h"

#include <algorithm>
#include <array>

namespace olvu::LinkPreviewRules {

namespace {

constexpr std::array kSignInMarkers{"login",    "signin",   "auth", "oauth",   "authorize",
                                    "callback", "redirect", "sso",  "consent", "session"};

} // namespace

bool isSignInAddress(const QUrl& url) {
  const QString haystack =
      QStringList{url.host(), url.path(), url.query()}.join(QLatin1Char(' ')).toLower();
  for (const char* marker : kSignInMarkers)
    if (haystack.contains(QLatin1String(marker))) return true;
  return false;
}

QString domainText(const State& state, const QUrl& initialURL) {
  const QUrl url = state.currentURL.value_or(initialURL);
  return url.host().isEmpty() ? url.toString(QUrl::FullyEncoded) : url.host();
}

bool shouldShowOpenInBrowserButton(const State& state, const QUrl& initialURL) {
  if (state.errorMessage || state.suggestsOpenInBrowser) return true;
  const QUrl current = state.currentURL.value_or(initialURL);
  if (isSignInAddress(current)) return true;
  return !initialURL.host().isEmpty() && !current.host().isEmpty() &&
         initialURL.host().toLower() != current.host().toLower();
}

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool mayFetch(const QUrl& url) {
  return isWebAddress(url) && !isSignInAddress(url);
}

bool isLocalNetworkAddress(const QHostAddress& address) {
  bool mapped = false;
  const quint32 v4 = address.toIPv4Address(&mapped); // also an IPv4 address mapped into IPv6
  if (mapped) {
    const auto in = [v4](quint32 network, int bits) {
      return (v4 >> (32 - bits)) == (network >> (32 - bits));
    };
    return in(0x00000000, 8) ||  // 0/8: "this network", 0.0.0.0 reaches this machine
           in(0x7F000000, 8) ||  // loopback
           in(0x0A000000, 8) ||  // private
           in(0xAC100000, 12) || // private
           in(0xC0A80000, 16) || // private
           in(0xA9FE0000, 16);   // link-local
  }
  if (address.protocol() != QAbstractSocket::IPv6Protocol) return false;
  const Q_IPV6ADDR v6 = address.toIPv6Address();
  return address.isLoopback() || address == QHostAddress(QHostAddress::AnyIPv6) ||
         (v6[0] & 0xFE) == 0xFC ||                  // unique local, fc00::/7
         (v6[0] == 0xFE && (v6[1] & 0xC0) == 0x80); // link-local, fe80::/10
}

bool isLocalHostName(const QString& host) {
  const QString name = host.toLower();
  return name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost"));
}

bool isSamePlace(const QUrl& a, const QUrl& b) {
  const auto portOf = [](const QUrl& url) {
    return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
  };
  // "localhost" and 127.0.0.1 name the same server.
  const auto isLoopback = [](const QString& host) {
    return isLocalHostName(host) || QHostAddress(host).isLoopback();
  };
  const bool sameHost = a.host().compare(b.host(), Qt::CaseInsensitive) == 0 ||
                        (isLoopback(a.host()) && isLoopback(b.host()));
  return sameHost && portOf(a) == portOf(b);
}

RedirectDecision redirectDecision(const QUrl& copied, const QUrl& next) {
  if (isSamePlace(copied, next)) return RedirectDecision::Follow;
  const QString host = next.host();
  if (isLocalHostName(host)) return RedirectDecision::Refuse;
  const QHostAddress literal(host);
  if (literal.isNull()) return RedirectDecision::NeedsLookup;
  return isLocalNetworkAddress(literal) ? RedirectDecision::Refuse : RedirectDecision::Follow;
}

bool mayFollowTo(const QList<QHostAddress>& addresses) {
  if (addresses.isEmpty()) return true; // the request itself fails to connect
  return std::none_of(addresses.begin(), addresses.end(), isLocalNetworkAddress);
}

} // namespace olvu::LinkPreviewRules
