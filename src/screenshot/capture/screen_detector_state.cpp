/*
 * Holds the time rules for cached listings, remembered permission and the single running capture.
 * The caller passes the time into each timed call, so nothing here reads a clock.
 */
#include "screenshot/capture/screen_detector_state.h"

namespace olvu {

std::optional<QList<DisplayInfo>> ScreenDetectorState::cachedDisplays(const QDateTime& now) const {
  if (!lastEnumeration_ || !displays_ || displays_->isEmpty()) return std::nullopt;
  if (lastEnumeration_->msecsTo(now) >= kCacheValidityMs) return std::nullopt;
  return displays_;
}

void ScreenDetectorState::storeDisplays(const QList<DisplayInfo>& displays, const QDateTime& now) {
  displays_ = displays;
  lastEnumeration_ = now;
  // Fills the permission cache as well, so an unforced question in the next second needs no
  // session call.
  permission_ = true;
  lastPermissionCheck_ = now;
  lastVerified_ = now;
}

void ScreenDetectorState::invalidateCache() {
  displays_.reset();
  lastEnumeration_.reset();
}

std::optional<bool> ScreenDetectorState::cachedPermission(const QDateTime& now) const {
  if (!permission_ || !lastPermissionCheck_) return std::nullopt;
  if (lastPermissionCheck_->msecsTo(now) >= kPermissionCacheValidityMs) return std::nullopt;
  return permission_;
}

bool ScreenDetectorState::decidePermission(bool sessionGranted, const QDateTime& now) {
  // Denials are timed too, so a no is also cached for 1 s.
  lastPermissionCheck_ = now;
  if (sessionGranted) {
    permission_ = true;
    lastVerified_ = now;
    return true;
  }
  // Verified at 0 ms, a denial at 5000 ms still passes and one at 5001 ms does not. Grace leaves
  // `lastVerified_` alone, so it cannot prolong itself.
  const bool grace = lastVerified_ && lastVerified_->msecsTo(now) <= kPermissionRecoveryGraceMs;
  permission_ = grace;
  return grace;
}

std::optional<quint64> StillCaptureGuard::begin(const QDateTime& now) {
  // Token 1 abandoned at 12 s: the count goes to 2 here and 3 below, so a late end(1) is ignored.
  if (capturing_ && startedAt_ && startedAt_->msecsTo(now) >= kAbandonedAfterMs) {
    capturing_ = false;
    startedAt_.reset();
    ++token_;
  }
  if (capturing_) return std::nullopt;
  ++token_;
  capturing_ = true;
  startedAt_ = now;
  return token_;
}

void StillCaptureGuard::end(quint64 token) {
  if (token != token_) return;
  capturing_ = false;
  startedAt_.reset();
}

} // namespace olvu
