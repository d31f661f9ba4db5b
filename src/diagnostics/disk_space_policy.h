#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace olvu::DiskSpaceMonitoringPolicy {

inline constexpr qint64 kHealthyBytes = 2'000'000'000;
inline constexpr qint64 kResumeBytes = 1'000'000'000;
inline constexpr qint64 kCriticalBytes = 512'000'000;
inline constexpr double kHealthyCheckInterval = 18000; // seconds
inline constexpr double kLowCheckInterval = 600;
// While storing is paused: space freed by the user should restart recording within half a
// minute, not after the low-space interval.
inline constexpr double kPausedCheckInterval = 30;

struct State {
  bool hasShownLowAlert = false;
  bool hasShownCriticalAlert = false;
  bool isStoragePaused = false;
  bool operator==(const State&) const = default;
};

enum class Alert { LowSpace, CriticalSpace };
QString toRaw(Alert alert); // "lowSpace", "criticalSpace"

struct Evaluation {
  State state;
  std::optional<Alert> alert;
  double nextCheckInterval = kHealthyCheckInterval; // seconds
  bool operator==(const Evaluation&) const = default;
};

// The new state for `availableBytes` free: each alert at most once per episode (an episode
// ends only at 2,000,000,000 bytes or more); storage pauses below 512,000,000 bytes and
// resumes at 1,000,000,000 bytes or more. The next check comes after the healthy interval at
// 2,000,000,000 bytes or more, after the paused interval while storing stays paused, else
// after the low interval.
Evaluation evaluate(qint64 availableBytes, const State& previous);

// The delay before the next check in `state`.
double nextCheckInterval(const State& state);

// Compact JSON with the three Boolean members; decoding needs all three.
QByteArray encodeState(const State& state);
std::optional<State> decodeState(const QByteArray& json);

} // namespace olvu::DiskSpaceMonitoringPolicy
