#pragma once

#include "quickpaste/preview/link_page_transport.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <optional>

namespace olvu {

// What the link page shows around the page card: the host line, whether the browser is
// offered and whether the address may be fetched at all.
namespace LinkPreviewRules {

struct State {
  std::optional<QString> errorMessage;
  std::optional<QUrl> currentURL;
  bool suggestsOpenInBrowser = false;
};

// Host, path and query of a sign-in or authorization address hold one of these (any case).
bool isSignInAddress(const QUrl& url);
// The host of the current address (else the initial one), or its full text without a host.
QString domainText(const State& state, const QUrl& initialURL);
bool shouldShowOpenInBrowserButton(const State& state, const QUrl& initialURL);
// Only web pages are fetched or handed to the browser.
bool isWebAddress(const QUrl& url);
// One-time sign-in links are never fetched: fetching would use them up.
bool mayFetch(const QUrl& url);

// An IP address as 16 bytes in network order, IPv4 mapped into IPv6 (::ffff:a.b.c.d).
using IpAddress = std::array<unsigned char, 16>;
// A host written as an address, read the way the resolver reads it (IPv4 also in its short
// and numeric forms such as "127.1"; IPv6 with or without a zone); nullopt for a name.
std::optional<IpAddress> ipAddress(const QString& host);
// An address of this machine or of the local network: loopback, link-local, the private
// ranges (10/8, 172.16/12, 192.168/16, fc00::/7), unspecified, and IPv4 mapped into IPv6.
bool isLocalNetworkAddress(const IpAddress& address);
// Whether a host name stands for this machine whatever the resolver says ("localhost").
bool isLocalHostName(const QString& host);
// The same host and port (the scheme's port when none is written).
bool isSamePlace(const QUrl& a, const QUrl& b);
// What a redirect from the copied address `copied` to `next` may do. A page from elsewhere
// must not make the preview ask a service of this machine or of the local network
// (a router's page, another port of a local server): a redirect into those ranges is
// followed only when it stays at the copied address's own host and port. Hosts named by a
// name are checked once resolved (`NeedsLookup`).
enum class RedirectDecision { Follow, Refuse, NeedsLookup };
RedirectDecision redirectDecision(const QUrl& copied, const QUrl& next);
// For a `NeedsLookup`: the decision once the host's addresses (as text) are known.
bool mayFollowTo(const QStringList& addresses);

// Why the page could not be loaded, in the interface language, naming the host (and the
// HTTP status when one came).
QString failureText(LinkPageFailure failure, const QUrl& url, int status);

} // namespace LinkPreviewRules
} // namespace olvu
