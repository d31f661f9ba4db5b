#include "quickpaste/preview/link_page_transport.h"

#include <QAuthenticator>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>
#include <type_traits>
#include <utility>

namespace olvu {
namespace {

// Neither sends nor keeps cookies: a preview must not sign anyone in or track them.
class NoCookieJar final : public QNetworkCookieJar {
public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// What was read of a reply: at most the request's limit, and whether more was left unread.
struct Body {
  QByteArray bytes;
  bool truncated = false;
};

LinkPageFailure failureOf(QNetworkReply::NetworkError error) {
  switch (error) {
  case QNetworkReply::NoError:
    return LinkPageFailure::None;
  case QNetworkReply::HostNotFoundError:
    return LinkPageFailure::HostNotFound;
  case QNetworkReply::ConnectionRefusedError:
    return LinkPageFailure::Refused;
  case QNetworkReply::TimeoutError:
  case QNetworkReply::OperationCanceledError: // the transfer time-out ends a reply this way
    return LinkPageFailure::TimedOut;
  case QNetworkReply::SslHandshakeFailedError:
    return LinkPageFailure::Insecure;
  default:
    return LinkPageFailure::Other;
  }
}

LinkPageResponse responseOf(QNetworkReply* reply, const Body& body) {
  LinkPageResponse response;
  response.url = reply->url();
  response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  response.failed = reply->error() != QNetworkReply::NoError;
  response.authenticationRequired =
      reply->error() == QNetworkReply::AuthenticationRequiredError ||
      reply->error() == QNetworkReply::ProxyAuthenticationRequiredError;
  // Qt's own error text is English whatever the interface language; the kind is enough for
  // the preview to say what happened in the user's language.
  response.failure = failureOf(reply->error());
  response.redirectTarget = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
  response.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  response.body = body.bytes;
  response.truncated = body.truncated;
  return response;
}

class NetworkTransport final : public LinkPageTransport {
public:
  NetworkTransport() {
    network_.setCookieJar(new NoCookieJar(&network_));
    network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    network_.setStrictTransportSecurityEnabled(false);
    // No credential is ever given: the challenge ends the request with its status.
    QObject::connect(&network_, &QNetworkAccessManager::authenticationRequired, &requests_,
                     [](QNetworkReply*, QAuthenticator*) {});
    QObject::connect(&network_, &QNetworkAccessManager::proxyAuthenticationRequired, &requests_,
                     [](const QNetworkProxy&, QAuthenticator*) {});
  }
  ~NetworkTransport() override { cancelAll(); }

  void get(const QUrl& url, qint64 maxBodyBytes, std::chrono::milliseconds timeout,
           std::function<void(const LinkPageResponse&)> done) override {
    QNetworkRequest request(url);
    request.setTransferTimeout(int(timeout.count()));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = network_.get(request);
    // The body is taken as it comes, up to the limit; past it the rest is not read. An abort
    // empties the reply's own buffer, so what was read must already be ours.
    auto body = std::make_shared<Body>();
    QObject::connect(reply, &QNetworkReply::readyRead, &requests_, [reply, body, maxBodyBytes] {
      body->bytes.append(reply->read(maxBodyBytes - body->bytes.size()));
      if (body->bytes.size() < maxBodyBytes) return;
      body->truncated = true;
      reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &requests_,
                     [reply, body, maxBodyBytes, done = std::move(done)] {
                       if (!body->truncated && reply->isOpen())
                         body->bytes.append(reply->read(maxBodyBytes - body->bytes.size()));
                       reply->deleteLater();
                       done(responseOf(reply, *body));
                     });
  }

  void cancelAll() override {
    for (QNetworkReply* reply : network_.findChildren<QNetworkReply*>()) {
      reply->disconnect(&requests_);
      reply->abort();
      reply->deleteLater();
    }
  }

  void lookUp(const QString& host, std::function<void(const QStringList&)> done) override {
    QHostInfo::lookupHost(host, &requests_, [done = std::move(done)](const QHostInfo& info) {
      QStringList addresses;
      for (const QHostAddress& address : info.addresses())
        addresses.append(address.toString());
      done(addresses);
    });
  }

private:
  QNetworkAccessManager network_;
  // The receiver of every reply's signals: cutting a reply off from it drops its callback.
  QObject requests_;
};

} // namespace
} // namespace olvu

extern "C" __attribute__((visibility("default"))) olvu::LinkPageTransport* olvu_network_make() {
  return new olvu::NetworkTransport();
}

static_assert(std::is_same_v<decltype(&olvu_network_make), olvu::MakeLinkPageTransport>);
