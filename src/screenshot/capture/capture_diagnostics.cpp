/*
 * Forwards the capture's diagnostics calls to the app-wide screenshot diagnostics and the system
 * log through one shared object.
 */
#include "screenshot/capture/capture_diagnostics.h"

#include "diagnostics/screenshot_diagnostics.h"
#include "platform/system_log.h"

namespace olvu {

namespace {

class AppDiagnostics final : public CaptureDiagnostics {
public:
  void checkpoint(const QString& name, const DiagnosticsMetadata& metadata) override {
    ScreenshotDiagnostics::recordCheckpoint(name, metadata);
  }
  void event(const QString& name, const DiagnosticsMetadata& metadata) override {
    ScreenshotDiagnostics::record(name, metadata);
  }
  QUuid beginStage(const QString& name, double timeout,
                   const DiagnosticsMetadata& metadata) override {
    // The callback captures the metadata by value, so it stays valid even if it is called after
    // this method has returned.
    return ScreenshotDiagnostics::beginStage(name, timeout, [metadata] { return metadata; });
  }
  void endStage(const QUuid& stage, const QString& outcome,
                const DiagnosticsMetadata& metadata) override {
    ScreenshotDiagnostics::endStage(stage, outcome, [metadata] { return metadata; });
  }
  void systemLog(const QString& line) override {
    SystemLog::warning(QStringLiteral("screenshot"), line);
  }
};

} // namespace

CaptureDiagnostics& CaptureDiagnostics::shared() {
  // Built on the first call, once even if several threads arrive together; callers get a reference
  // and must not delete it.
  static AppDiagnostics diagnostics;
  return diagnostics;
}

} // namespace olvu
