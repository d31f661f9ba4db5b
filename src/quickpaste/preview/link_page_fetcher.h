#pragma once

#include "quickpaste/preview/link_page_summary.h"

#include <QImage>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace olvu {

class LinkPageTransport;
struct LinkPageResponse;
class WorkerPool;

// Fetches one page for its card: a plain GET with no cookies and no credentials, redirects
// followed by hand (at most five, http and https only, never into a sign-in address, nor into
// this machine or the local network unless they stay at the copied address's host and
// port), a time-out, and at most 1 MiB of body, parsed on a worker. The icon and the preview
// picture follow under the same limits. A new fetch drops the one before it. The HTTP client
// comes with the network module, opened on a worker at the first fetch; without it a fetch
// fails and the card offers the browser.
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
  enum class Transport { Unloaded, Loading, Ready, Missing };
  // Runs `start` once the transport is there (at once after the first fetch); a fetch
  // that begins meanwhile replaces it.
  void withTransport(std::function<void()> start);
  void get(const QUrl& url, Target target);
  void pageFinished(const LinkPageResponse& reply, quint64 generation);
  void pictureFinished(const LinkPageResponse& reply, Target target, quint64 generation);
  void follow(const QUrl& next);

  WorkerPool& pool_;
  std::unique_ptr<LinkPageTransport> transport_;
  Transport transportState_ = Transport::Unloaded;
  std::function<void()> waiting_; // the fetch asked for while the transport loads
  QUrl copied_;                   // the address the fetch began with
  int redirects_ = 0;
  quint64 generation_ = 0;
};

} // namespace olvu
