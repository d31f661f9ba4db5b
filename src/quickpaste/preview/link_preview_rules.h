#pragma once

#include <QString>
#include <QUrl>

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

} // namespace LinkPreviewRules
} // namespace olvu
