#pragma once

#include <QString>

namespace olvu {

// Why a device-owner authentication did not pass. Its description is the text to show:
// `unavailable` and `failed` carry theirs (already localised), `cancelled` says
// "已取消解锁。", which callers treat as nothing to report.
struct AppLockError {
  enum class Kind { Unavailable, Failed, Cancelled };

  Kind kind = Kind::Cancelled;
  QString text;

  static AppLockError unavailable(QString text) { return {Kind::Unavailable, std::move(text)}; }
  static AppLockError failed(QString text) { return {Kind::Failed, std::move(text)}; }
  static AppLockError cancelled() { return {Kind::Cancelled, {}}; }

  bool isCancelled() const { return kind == Kind::Cancelled; }
  QString localizedDescription() const;

  bool operator==(const AppLockError&) const = default;
};

} // namespace olvu
