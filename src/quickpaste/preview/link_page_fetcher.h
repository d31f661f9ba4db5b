#pragma once

#include "quickpaste/preview/link_page_summary.h"

#include <QImage>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace olvu {

class WorkerPool;

// Fetches one page for its card: a plain GET with no cookies and no credentials, redirects
// followed by hand (at most five, http and https only, never into a sign-in address, nor into
// this machine or the local network unless they stay at the copied address's host and
// port), a time-out, and at most 1 MiB of body, parsed on a worker. The icon and the preview
// picture follow under the same limits. A new fetch drops the one before it.
class LinkPageFetcher : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kMaxBodyBytes = 1024 * 1024;
  static constexpr int kMaxRedirects = 5;
  static constexpr std::chrono::milliseconds kTimeout{60'000};

  explicit LinkPageFetcher(WorkerPool& pool, QObject* parent = nullptr);
  ~LinkPageFetcher() override;

  void fetch(const QUrl& url);
  void cancel();

Q_SIGNALS:
  // `followed` is false when the redirect is left to the browser (a sign-in address, or a
  // local address the copied one did not name): the fetch ends there.
  void redirected(const QUrl& url, bool followed);
  // The page's summary; `suggestsBrowser` after an authentication challenge.
  void pageReady(const olvu::LinkPageSummary& summary, bool suggestsBrowser);
  void failed(const QString& message, bool suggestsBrowser);
  void iconReady(const QImage& icon);
  void imageReady(const QImage& image);

private:
  enum class Target { Page, Icon, Image };
  // What was read of a reply: at most `kMaxBodyBytes`, and whether more was left unread.
  struct Body {
    QByteArray bytes;
    bool truncated = false;
  };
  void get(const QUrl& url, Target target);
  void finished(QNetworkReply* reply, Target target, quint64 generation, const Body& received);
  void follow(const QUrl& next);

  WorkerPool& pool_;
  std::unique_ptr<QNetworkAccessManager> network_;
  QNetworkReply* page_ = nullptr;
  QUrl copied_; // the address the fetch began with
  int redirects_ = 0;
  quint64 generation_ = 0;
};

} // namespace olvu
