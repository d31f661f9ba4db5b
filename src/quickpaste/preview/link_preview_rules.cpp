#include "quickpaste/preview/link_preview_rules.h"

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

} // namespace olvu::LinkPreviewRules
