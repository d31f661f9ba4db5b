#pragma once

#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_permission_service.h"
#include "platform/fake/fake_screen_capture.h"
#include "screenshot/capture/capture_diagnostics.h"
#include "screenshot/capture/capture_manager.h"
#include "screenshot/capture/screenshot_manager.h"
#include "ui/modal_dialogs.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace olvu::test {

// One diagnostics record: "checkpoint", "event", "stage" (begin), "stage-end" or "log".
struct DiagnosticsRecord {
  QString kind;
  QString name;
  DiagnosticsMetadata metadata;
};

class RecordingCaptureDiagnostics final : public CaptureDiagnostics {
public:
  void checkpoint(const QString& name, const DiagnosticsMetadata& md) override;
  void event(const QString& name, const DiagnosticsMetadata& md) override;
  QUuid beginStage(const QString& name, double timeout, const DiagnosticsMetadata& md) override;
  void endStage(const QUuid& stage, const QString& outcome, const DiagnosticsMetadata& md) override;
  void systemLog(const QString& line) override;

  QList<DiagnosticsRecord> records;
  // "kind:name" of every record, in order; stage ends read "stage-end:<name>=<outcome>".
  QStringList sequence() const;
  std::optional<DiagnosticsRecord> last(const QString& name) const;
  int count(const QString& name) const;

private:
  QHash<QUuid, QString> stages_;
};

class RecordingEditor final : public ScreenshotEditor {
public:
  explicit RecordingEditor(QRectF frame) : frame_(frame) {}
  void makeKeyAndOrderFront() override { ++raised; }
  QRectF frame() const override { return frame_; }
  int raised = 0;

private:
  QRectF frame_;
};

class RecordingEditorFactory final : public ScreenshotEditorFactory {
public:
  std::shared_ptr<ScreenshotEditor> open(ScreenshotEditorRequest request) override {
    requests.append(request);
    return std::make_shared<RecordingEditor>(request.windowFrame);
  }
  QList<ScreenshotEditorRequest> requests;
};

class RecordingDialogs final : public ModalDialogs {
public:
  std::optional<QString> chooseSaveDestination(const SaveRequest&) override { return {}; }
  QStringList chooseFolders(const OpenFoldersRequest&) override { return {}; }
  std::optional<QString> chooseFile(const OpenFileRequest&) override { return {}; }
  AlertChoice runAlert(const AlertRequest& request) override {
    alerts.append(request);
    if (duringAlert) duringAlert();
    return answer;
  }
  QList<AlertRequest> alerts;
  AlertChoice answer = AlertChoice::second;
  std::function<void()> duringAlert;
};

// A region capture over fakes: two displays side by side (the second at scale 2 when
// asked), a painted desktop, a manual clock.
struct CaptureSession {
  explicit CaptureSession(double secondScale = 1.0, bool compositing = false);
  ~CaptureSession();

  ManualClock clock;
  FakeScreenCapture grabs;
  FakePermissionService permission;
  FakeWindowList windows;
  FakePasteboard pasteboard;
  RecordingCaptureDiagnostics diagnostics;
  RecordingEditorFactory editors;
  RecordingDialogs dialogs;
  WorkerPool pool{{.name = QStringLiteral("capture-test")}};
  QList<DisplayInfo> displays;
  QPointF pointer{100, 100};
  bool compositing = false;
  QStringList heartbeats; // "start:<context>" / "stop:<context>"
  QList<bool> lifecycle;
  std::unique_ptr<CaptureManager> capture;
  std::unique_ptr<ScreenshotManager> manager;

  // Starts a capture and runs until its overlays are up (or it failed).
  bool startAndPresent();
  // Runs queued work until `done` holds.
  static bool settle(const std::function<bool()>& done);
  // Runs queued work for a short while (what is due by then has run).
  static void drain();
};

} // namespace olvu::test
