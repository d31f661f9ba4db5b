/*
 * Runs a page fetch as a chain of callbacks that ends in signals. fetch() waits for the transport,
 * get() sends the request, and pageFinished() either follows a redirect or has the body parsed on
 * a worker, then asks for the icon and the picture. Request, parse, decode and lookup callbacks
 * carry the generation they began under and do nothing once cancel() has raised it. The transport
 * is loaded once and kept for later fetches.
 */
#include "quickpaste/preview/link_page_fetcher.h"

#include "capture/image_decoding.h"
#include "foundation/app_localization.h"
#include "foundation/library_on_demand.h"
#include "foundation/worker_pool.h"
#include "quickpaste/preview/link_page_transport.h"
#include "quickpaste/preview/link_preview_rules.h"

#include <utility>

namespace olvu {

namespace {

constexpr int kPictureEdge = 1024;

// Opened by the first call, on whichever thread makes it; null when the module is missing.
MakeLinkPageTransport linkPageTransportMaker() {
  return LibraryOnDemand::moduleEntry<MakeLinkPageTransport>(kNetworkModule, "link previews",
                                                             kMakeLinkPageTransport);
}

} // namespace

LinkPageFetcher::LinkPageFetcher(WorkerPool& pool, QObject* parent)
    : QObject(parent), pool_(pool) {}

LinkPageFetcher::~LinkPageFetcher() {
  cancel();
}

// The generation goes up before cancelAll(), so a callback run during the cancelling is already
// out of date. A module still loading is not stopped; only the fetch waiting for it is dropped.
void LinkPageFetcher::cancel() {
  ++generation_;
  waiting_ = nullptr;
  if (transport_) transport_->cancelAll();
}

void LinkPageFetcher::fetch(const QUrl& url) {
  cancel();
  redirects_ = 0;
  copied_ = url;
  // A refused address ends here without a signal, after the previous fetch has been cancelled.
  if (!LinkPreviewRules::mayFetch(url)) return;
  withTransport([this, url] { get(url, Target::Page); });
}

// The module is requested only in the Unloaded state. While it loads, a newer start just replaces
// the waiting one, and Missing is final, so later fetches fail at once.
void LinkPageFetcher::withTransport(std::function<void()> start) {
  switch (transportState_) {
  case Transport::Ready:
    start();
    return;
  case Transport::Missing:
    // The module's warning says why; the card falls back to the item's text and the browser.
    Q_EMIT failed(QString(), true);
    return;
  case Transport::Loading:
    waiting_ = std::move(start);
    return;
  case Transport::Unloaded:
    break;
  }
  waiting_ = std::move(start);
  transportState_ = Transport::Loading;
  // The network library and what it links take long enough to open to be felt.
  pool_.submit([] { return linkPageTransportMaker(); }, this,
               [this](MakeLinkPageTransport make) {
                 if (make != nullptr) transport_.reset(make());
                 transportState_ = transport_ ? Transport::Ready : Transport::Missing;
                 // waiting_ is emptied before the start is used. The second pass finds Ready or
                 // Missing, and so either runs it or emits failed(). After a cancel() there is
                 // nothing to run.
                 if (std::function<void()> start = std::exchange(waiting_, nullptr))
                   withTransport(std::move(start));
               });
}

void LinkPageFetcher::get(const QUrl& url, Target target) {
  const quint64 generation = generation_;
  transport_->get(url, kMaxBodyBytes, kTimeout,
                  [this, target, generation](const LinkPageResponse& reply) {
                    if (generation != generation_) return;
                    if (target == Target::Page)
                      pageFinished(reply, generation);
                    else
                      pictureFinished(reply, target, generation);
                  });
}

void LinkPageFetcher::pictureFinished(const LinkPageResponse& reply, Target target,
                                      quint64 generation) {
  // A picture past the limit is not shown: its head alone would not decode.
  if (reply.failed || reply.truncated) return;
  pool_.submit(
      [body = reply.body] {
        ImageDecodeOptions options;
        options.maxPixelSize = kPictureEdge;
        return ImageDecoding::decode(body, options).value_or(QImage());
      },
      this,
      [this, target, generation](QImage image) {
        // A failed decode arrives as a null image and is dropped here.
        if (generation != generation_ || image.isNull()) return;
        if (target == Target::Icon)
          Q_EMIT iconReady(image);
        else
          Q_EMIT imageReady(image);
      });
}

void LinkPageFetcher::pageFinished(const LinkPageResponse& reply, quint64 generation) {
  const int status = reply.status;
  if (status >= 300 && status < 400) {
    // The target may be relative, so it is resolved against the address that replied.
    const QUrl next = reply.url.resolved(reply.redirectTarget);
    // The count spans the whole fetch: with a limit of 5, the sixth redirect fails. A target that
    // is not a web address ends the same way.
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
  // A page that asks for authentication is still parsed, and the flag travels on to pageReady() to
  // suggest the browser.
  const bool challenged = status == 401 || status == 407 || reply.authenticationRequired;
  // A body cut off at the size limit is no failure here: the parser reads only its first part
  // anyway.
  if (reply.failed && !reply.truncated && !challenged) {
    Q_EMIT failed(LinkPreviewRules::failureText(reply.failure, reply.url, status), true);
    return;
  }
  pool_.submit([body = reply.body, contentType = reply.contentType,
                base = reply.url] { return LinkPageSummaryParser::parse(body, contentType, base); },
               this,
               [this, generation, challenged](LinkPageSummary summary) {
                 if (generation != generation_) return;
                 Q_EMIT pageReady(summary, challenged);
                 for (const auto& [url, target] : {std::pair{summary.iconURL, Target::Icon},
                                                   std::pair{summary.imageURL, Target::Image}})
                   if (url && LinkPreviewRules::mayFetch(*url)) get(*url, target);
               });
}

void LinkPageFetcher::follow(const QUrl& next) {
  using LinkPreviewRules::RedirectDecision;
  // Reports the redirect in both cases, but requests the next page only when it is allowed.
  const auto decided = [this, next](bool allowed) {
    Q_EMIT redirected(next, allowed);
    if (allowed) get(next, Target::Page);
  };
  // Each hop is judged against the address the fetch began with, not against the hop before it.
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
  transport_->lookUp(next.host(), [this, generation, decided](const QStringList& addresses) {
    // decided() does not check the generation itself, so an answer for a dropped fetch has to stop
    // here.
    if (generation == generation_) decided(LinkPreviewRules::mayFollowTo(addresses));
  });
}

} // namespace olvu
