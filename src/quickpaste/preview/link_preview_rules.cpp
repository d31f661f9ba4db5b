/*
 * Decides what the link preview may fetch, follow and offer, as functions that keep no state
 * between calls. An address is first tested for being a web page and not a sign-in link. For a
 * redirect, redirectDecision() settles what the written host allows, and mayFollowTo() finishes
 * the job once a name has been resolved. Both rest on ipAddress(), which brings IPv4 and IPv6 into
 * one 16-byte form so that the range checks need no separate types.
 */
#include "quickpaste/preview/link_preview_rules.h"

#include "foundation/app_localization.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace olvu::LinkPreviewRules {

namespace {

// Must be lower case, because the address is lowered before the search. They match inside longer
// words too: "auth" alone already covers "oauth", and a path such as /authors counts as well.
constexpr std::array kSignInMarkers{"login",    "signin",   "auth", "oauth",   "authorize",
                                    "callback", "redirect", "sso",  "consent", "session"};

} // namespace

bool isSignInAddress(const QUrl& url) {
  // The spaces keep a marker from forming across a seam, as a path ending in "sign" and a query
  // starting with "in" otherwise would.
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

std::optional<IpAddress> ipAddress(const QString& host) {
  IpAddress address{};
  // Neither a host name nor an IPv4 address holds a colon. QUrl gives IPv6 hosts without their
  // brackets, which inet_pton would reject.
  if (host.contains(QLatin1Char(':'))) {
    // The zone of a link-local address ("fe80::1%eth0") names an interface, not the address.
    const QByteArray text = host.section(QLatin1Char('%'), 0, 0).toLatin1();
    if (::inet_pton(AF_INET6, text.constData(), address.data()) != 1) return std::nullopt;
    return address;
  }
  const QByteArray text = host.toLatin1();
  in_addr v4{};
  if (text.isEmpty() || ::inet_aton(text.constData(), &v4) == 0) return std::nullopt;
  address[10] = address[11] = 0xFF;
  // s_addr is already in network order, so its bytes are copied as they lie. "127.1" ends up with
  // 127, 0, 0, 1 in bytes 12 to 15.
  std::memcpy(address.data() + 12, &v4.s_addr, 4);
  return address;
}

namespace {

bool isMappedIPv4(const IpAddress& a) {
  return std::all_of(a.begin(), a.begin() + 10, [](unsigned char b) { return b == 0; }) &&
         a[10] == 0xFF && a[11] == 0xFF;
}

bool isLoopback(const IpAddress& a) {
  if (isMappedIPv4(a)) return a[12] == 127;
  return std::all_of(a.begin(), a.end() - 1, [](unsigned char b) { return b == 0; }) && a[15] == 1;
}

} // namespace

bool isLocalNetworkAddress(const IpAddress& address) {
  // Comes first so that an IPv4 address written in its mapped IPv6 form is judged by the IPv4
  // ranges.
  if (isMappedIPv4(address)) {
    const quint32 v4 = quint32(address[12]) << 24 | quint32(address[13]) << 16 |
                       quint32(address[14]) << 8 | quint32(address[15]);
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
  const bool unspecified = address == IpAddress{};
  return isLoopback(address) || unspecified ||
         (address[0] & 0xFE) == 0xFC ||                       // unique local, fc00::/7
         (address[0] == 0xFE && (address[1] & 0xC0) == 0x80); // link-local, fe80::/10
}

bool isLocalHostName(const QString& host) {
  const QString name = host.toLower();
  // The leading dot limits the match to subdomains; "mylocalhost" is an ordinary name.
  return name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost"));
}

bool isSamePlace(const QUrl& a, const QUrl& b) {
  const auto portOf = [](const QUrl& url) {
    // Without a written port, http and https on one host differ (80 against 443) and are not the
    // same place.
    return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
  };
  // "localhost" and 127.0.0.1 name the same server.
  const auto isLoopbackHost = [](const QString& host) {
    const std::optional<IpAddress> address = ipAddress(host);
    return isLocalHostName(host) || (address && isLoopback(*address));
  };
  const bool sameHost = a.host().compare(b.host(), Qt::CaseInsensitive) == 0 ||
                        (isLoopbackHost(a.host()) && isLoopbackHost(b.host()));
  return sameHost && portOf(a) == portOf(b);
}

RedirectDecision redirectDecision(const QUrl& copied, const QUrl& next) {
  if (isSamePlace(copied, next)) return RedirectDecision::Follow;
  const QString host = next.host();
  if (isLocalHostName(host)) return RedirectDecision::Refuse;
  const std::optional<IpAddress> literal = ipAddress(host);
  if (!literal) return RedirectDecision::NeedsLookup;
  return isLocalNetworkAddress(*literal) ? RedirectDecision::Refuse : RedirectDecision::Follow;
}

bool mayFollowTo(const QStringList& addresses) {
  if (addresses.isEmpty()) return true; // the request itself fails to connect
  // The resolver's answers are addresses; anything else is not trusted either.
  return std::none_of(addresses.begin(), addresses.end(), [](const QString& text) {
    const std::optional<IpAddress> address = ipAddress(text);
    return !address || isLocalNetworkAddress(*address);
  });
}

QString failureText(LinkPageFailure failure, const QUrl& url, int status) {
  // toDisplayString() leaves out a password, so none reaches the message.
  const QString host = url.host().isEmpty() ? url.toDisplayString() : url.host();
  const auto filled = [](const char* key, const QVariantList& arguments) {
    return AppLocalization::currentFormattedString(QString::fromUtf8(key), arguments);
  };
  switch (failure) {
  case LinkPageFailure::HostNotFound:
    return filled("找不到服务器 %@。", {host});
  case LinkPageFailure::Refused:
    return filled("%@ 拒绝了连接。", {host});
  case LinkPageFailure::TimedOut:
    return filled("%@ 没有及时响应。", {host});
  case LinkPageFailure::Insecure:
    return filled("无法与 %@ 建立安全连接。", {host});
  // These two say nothing specific, so the status decides below: 404 names the error, while 0
  // falls through to the general "cannot connect" text. For the causes above the status is
  // ignored.
  case LinkPageFailure::None:
  case LinkPageFailure::Other:
    break;
  }
  if (status >= 400) return filled("%@ 返回了错误（HTTP %@）。", {host, QString::number(status)});
  return filled("无法连接到 %@。", {host});
}

} // namespace olvu::LinkPreviewRules
