#pragma once

#include "platform/window_list.h"
#include "screenshot/capture/capture_display.h"
#include "screenshot/capture/screen_detector_state.h"

#include <QObject>

#include <functional>
#include <memory>

namespace olvu {

class Clock;
class ScreenCapture;
class PermissionService;
class UseGate;
class WorkerPool;

// The one capture service: the permission question, the display list and still grabs of a
// display. GUI thread; grabs and the session's permission answer run on the worker pool, and
// every answer comes back on a later event-loop turn to a receiver (dropped when it is gone).
// The services outlive the manager; its jobs reach them only while it lives.
class CaptureManager final : public QObject {
  Q_OBJECT
public:
  struct Services {
    ScreenCapture* capture = nullptr;
    PermissionService* permission = nullptr;
    WindowList* windows = nullptr;
    // The displays now, in Qt's global space (captureDisplays).
    std::function<QList<DisplayInfo>()> displays;
    Clock* clock = nullptr;
    WorkerPool* pool = nullptr;
  };

  explicit CaptureManager(Services services, QObject* parent = nullptr);
  ~CaptureManager() override;

  // Granted or not. Unforced: a cached answer younger than 1 s, else the session's answer
  // (with the 5 s grace after a verified access). Forced: the session's answer, looked at
  // once more after 150 ms before it says no.
  void permissionStatus(bool forceRefresh, QObject* receiver, std::function<void(bool)> done);
  // The displays (cached for 5 s) after the permission gate.
  void availableDisplays(QObject* receiver,
                         std::function<void(CaptureExpected<QList<DisplayInfo>>)> done);
  // The display's pixels; busy ("截图进行中") while another grab younger than 12 s runs.
  void captureDisplay(const DisplayInfo& display, QObject* receiver,
                      std::function<void(CaptureExpected<Screenshot>)> done);
  // Several displays as one capture: one permission gate, one listing and the grabs side by
  // side on the pool; `done` gets one answer per display, in the order given, once all are in.
  void captureDisplays(const QList<DisplayInfo>& displays, QObject* receiver,
                       std::function<void(QList<CaptureExpected<Screenshot>>)> done);
  // Grabs a small corner of the first display once on the pool and frees the buffer again,
  // so the grabs' connection and shared-memory check are made before the first capture
  // without a display-sized buffer held. Not a capture: no guard, no answer.
  void warmUp(const QList<DisplayInfo>& displays);
  // Frees the grab buffers (on the pool: a grab running there keeps its buffer until done).
  void releaseBuffers();
  // The windows front first, read on a worker.
  void windowSnapshot(QObject* receiver, std::function<void(QList<WindowListEntry>)> done);

  ScreenCapture& screenCapture() const { return *services_.capture; }
  ScreenDetectorState& detector() { return detector_; }
  bool isCapturing() const { return guard_.isCapturing(); }

private:
  void gate(QObject* receiver, std::function<void(bool)> granted);
  struct Batch;
  void grabAll(std::shared_ptr<Batch> batch);
  void finishBatch(std::shared_ptr<Batch> batch);

  Services services_;
  // Closed as the manager goes: a job of its still on the pool then leaves the services alone.
  std::shared_ptr<UseGate> platformGate_;
  ScreenDetectorState detector_;
  StillCaptureGuard guard_;
};

} // namespace olvu
