#include "diagnostics/disk_space_policy.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace olvu::DiskSpaceMonitoringPolicy {

QString toRaw(Alert alert) {
  return alert == Alert::LowSpace ? QStringLiteral("lowSpace") : QStringLiteral("criticalSpace");
}

double nextCheckInterval(const State& state) {
  if (state.isStoragePaused) return kPausedCheckInterval;
  return state.hasShownLowAlert ? kLowCheckInterval : kHealthyCheckInterval;
}

Evaluation evaluate(qint64 availableBytes, const State& previous) {
  if (availableBytes >= kHealthyBytes)
    return Evaluation{State{}, std::nullopt, kHealthyCheckInterval};
  Evaluation evaluation;
  if (availableBytes < kCriticalBytes) {
    evaluation.state = State{true, true, true};
    if (!previous.hasShownCriticalAlert) evaluation.alert = Alert::CriticalSpace;
  } else {
    evaluation.state.hasShownLowAlert = true;
    evaluation.state.hasShownCriticalAlert = previous.hasShownCriticalAlert;
    evaluation.state.isStoragePaused =
        availableBytes >= kResumeBytes ? false : previous.isStoragePaused;
    if (!previous.hasShownLowAlert) evaluation.alert = Alert::LowSpace;
  }
  evaluation.nextCheckInterval = nextCheckInterval(evaluation.state);
  return evaluation;
}

QByteArray encodeState(const State& state) {
  return QJsonDocument(
             QJsonObject{{QStringLiteral("hasShownLowAlert"), state.hasShownLowAlert},
                         {QStringLiteral("hasShownCriticalAlert"), state.hasShownCriticalAlert},
                         {QStringLiteral("isStoragePaused"), state.isStoragePaused}})
      .toJson(QJsonDocument::Compact);
}

std::optional<State> decodeState(const QByteArray& json) {
  const QJsonObject object = QJsonDocument::fromJson(json).object();
  const QJsonValue low = object.value(QStringLiteral("hasShownLowAlert"));
  const QJsonValue critical = object.value(QStringLiteral("hasShownCriticalAlert"));
  const QJsonValue paused = object.value(QStringLiteral("isStoragePaused"));
  if (!low.isBool() || !critical.isBool() || !paused.isBool()) return std::nullopt;
  return State{low.toBool(), critical.toBool(), paused.toBool()};
}

} // namespace olvu::DiskSpaceMonitoringPolicy
