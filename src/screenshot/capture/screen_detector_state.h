#pragma once

#include "platform/screens.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace olvu {

// The display listing cache and the permission memory of the capture service, as pure state
// over the times it is given.
class ScreenDetectorState {
public:
  static constexpr qint64 kCacheValidityMs = 5000;
  static constexpr qint64 kPermissionCacheValidityMs = 1000;
  static constexpr qint64 kPermissionRecoveryGraceMs = 5000;

  // The cached listing when it is younger than 5 s (strictly) and not empty.
  std::optional<QList<DisplayInfo>> cachedDisplays(const QDateTime& now) const;
  // A listing succeeded: it is cached, and it proves access.
  void storeDisplays(const QList<DisplayInfo>& displays, const QDateTime& now);
  void invalidateCache();

  // An unforced answer from the cache (younger than 1 s, strictly), if any.
  std::optional<bool> cachedPermission(const QDateTime& now) const;
  // Decides from the session's answer: granted records a verified access; a denial within
  // 5 s (inclusive) of the last verified access still counts as granted.
  bool decidePermission(bool sessionGranted, const QDateTime& now);

  std::optional<QDateTime> lastVerifiedPermissionAccess() const { return lastVerified_; }

private:
  std::optional<QList<DisplayInfo>> displays_;
  std::optional<QDateTime> lastEnumeration_;
  std::optional<bool> permission_;
  std::optional<QDateTime> lastPermissionCheck_;
  std::optional<QDateTime> lastVerified_;
};

// The guard of still captures: one at a time; one started 12 s ago or more counts as
// abandoned. Each capture holds the token it got, and only the holder of the current token
// clears the guard, so a late end of an abandoned capture never frees its successor's.
class StillCaptureGuard {
public:
  static constexpr qint64 kAbandonedAfterMs = 12000;
  // A token, or none while another capture runs.
  std::optional<quint64> begin(const QDateTime& now);
  void end(quint64 token);
  bool isCapturing() const { return capturing_; }

private:
  bool capturing_ = false;
  std::optional<QDateTime> startedAt_;
  quint64 token_ = 0;
};

} // namespace olvu
