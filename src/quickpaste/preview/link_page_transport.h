#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>

namespace olvu {

// Why a GET brought no page, as far as the user can act on it.
enum class LinkPageFailure {
  None,
  HostNotFound, // the name did not resolve
  Refused,      // nothing listens there
  TimedOut,     // no progress for the request's time-out
  Insecure,     // the secure connection could not be set up
  Other,        // anything else (an HTTP error status among them)
};

// What one GET brought back.
struct LinkPageResponse {
  QUrl url;                            // the address asked
  int status = 0;                      // the HTTP status; 0 when no answer came
  bool failed = false;                 // the transfer went wrong (the status may still be there)
  bool authenticationRequired = false; // a challenge for credentials, which are never given
  LinkPageFailure failure = LinkPageFailure::None; // why it failed, when it did
  QUrl redirectTarget;                             // the Location of a redirect as written, if any
  QByteArray contentType;
  QByteArray body;        // at most the limit of the request
  bool truncated = false; // more was there than the limit; it was left unread
};

// The HTTP client under the link preview. The network module (libolvu-network.so, Qt Network)
// makes it, so that a process that never previews a link maps no network library. Made, used
// and destroyed on one thread with an event loop; the callbacks run there.
class LinkPageTransport {
public:
  virtual ~LinkPageTransport() = default;

  // Starts a GET of `url`: no cookie sent or kept, no credentials, no cache, no redirect
  // followed. At most `maxBodyBytes` of the body are kept and the rest is not read; the
  // request ends after `timeout` without progress. `done` runs once, unless `cancelAll()`
  // comes first.
  virtual void get(const QUrl& url, qint64 maxBodyBytes, std::chrono::milliseconds timeout,
                   std::function<void(const LinkPageResponse&)> done) = 0;
  // Aborts every request under way; their `done` never runs.
  virtual void cancelAll() = 0;
  // Resolves `host`; `done` gets its addresses as text, none when it does not resolve. Not
  // ended by `cancelAll()`.
  virtual void lookUp(const QString& host, std::function<void(const QStringList&)> done) = 0;
};

// The module's one export: a new transport.
using MakeLinkPageTransport = LinkPageTransport* (*)();
inline constexpr const char* kNetworkModule = "libolvu-network.so";
inline constexpr const char* kMakeLinkPageTransport = "olvu_network_make";

} // namespace olvu
