#include "quickpaste/preview/link_page_fetcher.h"

#include "capture/image_decoding.h"
#include "foundation/app_localization.h"
#include "foundation/worker_pool.h"
#include "quickpaste/preview/link_preview_rules.h"

#include <QAuthenticator>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace olvu {

namespace {

// Neither sends nor keeps cookies: a preview must not sign anyone in or track them.
class NoCookieJar final : public QNetworkCookieJar {
public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

constexpr int kPictureEdge = 1024;

} // namespace

LinkPageFetcher::LinkPageFetcher(WorkerPool& pool, QObject* parent)
    : QObject(parent), pool_(pool), network_(std::make_unique<QNetworkAccessManager>()) {
  network_->setCookieJar(new NoCookieJar(network_.get()));
  network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  network_->setStrictTransportSecurityEnabled(false);
  // No credential is ever given: the challenge ends the request with its status.
  connect(network_.get(), &QNetworkAccessManager::authenticationRequired, this,
          [](QNetworkReply*, QAuthenticator*) {});
  connect(network_.get(), &QNetworkAccessManager::proxyAuthenticationRequired, this,
          [](const QNetworkProxy&, QAuthenticator*) {});
}

LinkPageFetcher::~LinkPageFetcher() {
  cancel();
}

void LinkPageFetcher::cancel() {
  ++generation_;
  for (QNetworkReply* reply : network_->findChildren<QNetworkReply*>()) {
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
  page_ = nullptr;
}

void LinkPageFetcher::fetch(const QUrl& url) {
  cancel();
  redirects_ = 0;
  copied_ = url;
  if (!LinkPreviewRules::mayFetch(url)) return;
  get(url, Target::Page);
}

void LinkPageFetcher::get(const QUrl& url, Target target) {
  QNetworkRequest request(url);
  request.setTransferTimeout(int(kTimeout.count()));
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  QNetworkReply* reply = network_->get(request);
  if (target == Target::Page) page_ = reply;
  const quint64 generation = generation_;
  // The body is taken as it comes, up to the limit; past it the rest is not read (the head
  // holds what the card needs). An abort empties the reply's own buffer, so what was read
  // must already be ours.
  auto body = std::make_shared<Body>();
  connect(reply, &QNetworkReply::readyRead, this, [reply, body] {
    body->bytes.append(reply->read(kMaxBodyBytes - body->bytes.size()));
    if (body->bytes.size() < kMaxBodyBytes) return;
    body->truncated = true;
    reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, target, generation, body] {
    if (!body->truncated && reply->isOpen())
      body->bytes.append(reply->read(kMaxBodyBytes - body->bytes.size()));
    finished(reply, target, generation, *body);
  });
}

void LinkPageFetcher::finished(QNetworkReply* reply, Target target, quint64 generation,
                               const Body& received) {
  reply->deleteLater();
  if (generation != generation_) return;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray body = received.bytes;
  const bool truncated = received.truncated;
  if (target != Target::Page) {
    // A picture past the limit is not shown: its head alone would not decode.
    if (reply->error() != QNetworkReply::NoError || truncated) return;
    pool_.submit(
        [body] {
          ImageDecodeOptions options;
          options.maxPixelSize = kPictureEdge;
          return ImageDecoding::decode(body, options).value_or(QImage());
        },
        this,
        [this, target, generation](QImage image) {
          if (generation != generation_ || image.isNull()) return;
          if (target == Target::Icon)
            Q_EMIT iconReady(image);
          else
            Q_EMIT imageReady(image);
        });
    return;
  }
  page_ = nullptr;
  if (status >= 300 && status < 400) {
    const QUrl next = reply->url().resolved(
        reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    if (++redirects_ > kMaxRedirects || !LinkPreviewRules::isWebAddress(next)) {
      Q_EMIT failed(AppLocalization::currentString(QStringLiteral("重定向次数过多")), true);
      return;
    }
    // A one-time sign-in address is left to the browser, where the user can use it.
    if (LinkPreviewRules::isSignInAddress(next)) {
      Q_EMIT redirected(next, false);
      return;
    }
    follow(next);
    return;
  }
  const bool challenged = status == 401 || status == 407 ||
                          reply->error() == QNetworkReply::AuthenticationRequiredError ||
                          reply->error() == QNetworkReply::ProxyAuthenticationRequiredError;
  if (reply->error() != QNetworkReply::NoError && !truncated && !challenged) {
    Q_EMIT failed(reply->errorString(), true);
    return;
  }
  const QUrl base = reply->url();
  const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  pool_.submit(
      [body, contentType, base] { return LinkPageSummaryParser::parse(body, contentType, base); },
      this,
      [this, generation, challenged](LinkPageSummary summary) {
        if (generation != generation_) return;
        Q_EMIT pageReady(summary, challenged);
        for (const auto& [url, target] :
             {std::pair{summary.iconURL, Target::Icon}, std::pair{summary.imageURL, Target::Image}})
          if (url && LinkPreviewRules::mayFetch(*url)) get(*url, target);
      });
}

void LinkPageFetcher::follow(const QUrl& next) {
  using LinkPreviewRules::RedirectDecision;
  const auto decided = [this, next](bool allowed) {
    Q_EMIT redirected(next, allowed);
    if (allowed) get(next, Target::Page);
  };
  switch (LinkPreviewRules::redirectDecision(copied_, next)) {
  case RedirectDecision::Follow:
    decided(true);
    return;
  case RedirectDecision::Refuse:
    decided(false);
    return;
  case RedirectDecision::NeedsLookup:
    break;
  }
  // The name is resolved first, so a page cannot reach a local service through a name.
  const quint64 generation = generation_;
  QHostInfo::lookupHost(next.host(), this, [this, generation, decided](const QHostInfo& info) {
    if (generation == generation_) decided(LinkPreviewRules::mayFollowTo(info.addresses()));
  });
}

} // namespace olvu
