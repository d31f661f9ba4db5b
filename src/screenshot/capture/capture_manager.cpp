/*
 * Answers permission questions, lists displays and grabs their pixels, with the slow platform
 * calls run as pool jobs and their results handled back on the manager's thread. A capture takes a
 * guard token, passes the permission gate, lists the displays afresh and submits one grab per
 * display still there. The last grab to come in triggers finishBatch, which gives the token back
 * and delivers the answers in the requested order. Jobs share ownership of the platform gate and
 * call the services only through it, so they may outlive the manager.
 */
#include "screenshot/capture/capture_manager.h"

#include "foundation/clock.h"
#include "foundation/use_gate.h"
#include "foundation/worker_pool.h"
#include "platform/permission_service.h"
#include "platform/screen_capture.h"

#include <QPointer>
#include <QThread>

#include <algorithm>

namespace olvu {

namespace {

// Runs `call` on the receiver's thread on a later turn, unless the receiver is gone.
void later(QObject* receiver, std::function<void()> call) {
  QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
}

constexpr int kPermissionRetryDelayMs = 150;
// The warm-up's grab: enough to go through the shared-memory path, a page of memory.
constexpr QSize kWarmUpGrabSize(16, 16);

// What a job finds once the manager is gone (its answer goes nowhere).
Expected<QImage> endedGrab() {
  return makeError(QStringLiteral("ScreenCapture"), 6, QStringLiteral("the capture has ended"));
}

} // namespace

CaptureManager::CaptureManager(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), platformGate_(std::make_shared<UseGate>()) {}

// The platform (grabs, permission, windows) goes right after the manager, at a quit while a
// warm-up's or a capture's jobs are still queued or running on the pool.
CaptureManager::~CaptureManager() {
  platformGate_->close();
}

void CaptureManager::permissionStatus(bool forceRefresh, QObject* receiver,
                                      std::function<void(bool)> done) {
  if (!forceRefresh) {
    if (std::optional<bool> cached = detector_.cachedPermission(services_.clock->now())) {
      // Even a cached answer waits for a later turn, so `done` never runs inside the caller's own
      // call.
      later(receiver, [done, granted = *cached] { done(granted); });
      return;
    }
  }
  QPointer<QObject> target(receiver);
  PermissionService* permission = services_.permission;
  services_.pool->submit(
      [gate = platformGate_, permission, forceRefresh] {
        bool granted = false;
        const auto ask = [&] {
          return gate->enter(
              [&] { granted = permission->isGranted(SystemPermission::ScreenCapture); });
        };
        // The second look needs a first one that got through the gate. The pause lies outside
        // `enter`, so the gate is not held for those 150 ms.
        if (ask() && !granted && forceRefresh) {
          QThread::msleep(kPermissionRetryDelayMs);
          ask();
        }
        return granted;
      },
      this,
      [this, target, done](bool sessionGranted) {
        // The job answers to the manager, not to the receiver, so the detector records the result
        // even when the receiver has gone; only `done` depends on `target`.
        const bool granted = detector_.decidePermission(sessionGranted, services_.clock->now());
        if (target) done(granted);
      },
      WorkPriority::Interactive);
}

// A yes is passed on at once. A no may be up to 1 s old or a passing one, so it is asked again,
// forced, and that second answer is final.
void CaptureManager::gate(QObject* receiver, std::function<void(bool)> granted) {
  QPointer<CaptureManager> self(this);
  permissionStatus(false, receiver, [self, receiver, granted](bool first) {
    if (first || !self) {
      granted(first);
      return;
    }
    self->permissionStatus(true, receiver, granted);
  });
}

void CaptureManager::availableDisplays(
    QObject* receiver, std::function<void(CaptureExpected<QList<DisplayInfo>>)> done) {
  QPointer<CaptureManager> self(this);
  gate(receiver, [self, done](bool granted) {
    if (!self) return;
    if (!granted) {
      done(std::unexpected(ScreenCaptureError::permissionDenied()));
      return;
    }
    const QDateTime now = self->services_.clock->now();
    if (auto cached = self->detector_.cachedDisplays(now)) {
      done(*cached);
      return;
    }
    const QList<DisplayInfo> displays = self->services_.displays();
    // An empty listing is an error and is not stored, as storing would also record a verified
    // access.
    if (displays.isEmpty()) {
      done(std::unexpected(ScreenCaptureError::error(QStringLiteral("No displays available"))));
      return;
    }
    self->detector_.storeDisplays(displays, now);
    done(displays);
  });
}

// One capture of several displays: the guard's token, the answers as they come in.
struct CaptureManager::Batch {
  quint64 token = 0;
  QList<DisplayInfo> displays;
  // `images` and `errors` share the index of `displays`. A display that has gone gets an error and
  // keeps an empty image slot; a failed grab fills the image slot with its error.
  QList<std::optional<Expected<QImage>>> images;
  QList<std::optional<ScreenCaptureError>> errors;
  // Grabs still out; changed only on the manager's thread, so it needs no lock.
  qsizetype pending = 0;
  QPointer<QObject> target;
  std::function<void(QList<CaptureExpected<Screenshot>>)> done;
};

void CaptureManager::captureDisplay(const DisplayInfo& display, QObject* receiver,
                                    std::function<void(CaptureExpected<Screenshot>)> done) {
  // Each outcome, busy and denied included, carries one entry per display, so one display in means
  // `front()` exists.
  captureDisplays({display}, receiver,
                  [done](QList<CaptureExpected<Screenshot>> shots) { done(shots.front()); });
}

void CaptureManager::captureDisplays(const QList<DisplayInfo>& displays, QObject* receiver,
                                     std::function<void(QList<CaptureExpected<Screenshot>>)> done) {
  // The guard is taken before the permission question, so a second request made while that is open
  // is already busy. Each path from here on has to end the token, or captures stay busy until the
  // guard counts this one as abandoned.
  const std::optional<quint64> token = guard_.begin(services_.clock->now());
  if (!token) {
    const QList<CaptureExpected<Screenshot>> busy(displays.size(),
                                                  std::unexpected(ScreenCaptureError::busy()));
    later(receiver, [done, busy] { done(busy); });
    return;
  }
  auto batch = std::make_shared<Batch>();
  batch->token = *token;
  batch->displays = displays;
  batch->images.resize(displays.size());
  batch->errors.resize(displays.size());
  batch->target = receiver;
  batch->done = std::move(done);
  QPointer<CaptureManager> self(this);
  // The manager is the receiver here: if the caller's object goes during the question, the
  // callback must still run to release the guard.
  gate(this, [self, batch](bool granted) {
    if (!self) return;
    if (!granted) {
      self->guard_.end(batch->token);
      const QList<CaptureExpected<Screenshot>> denied(
          batch->displays.size(), std::unexpected(ScreenCaptureError::permissionDenied()));
      if (batch->target) batch->done(denied);
      return;
    }
    self->grabAll(batch);
  });
}

void CaptureManager::grabAll(std::shared_ptr<Batch> batch) {
  // A fresh listing: a display may have gone since it was planned.
  detector_.invalidateCache();
  const QList<DisplayInfo> now = services_.displays();
  QList<std::pair<qsizetype, DisplayInfo>> present;
  for (qsizetype i = 0; i < batch->displays.size(); ++i) {
    const DisplayInfo& wanted = batch->displays[i];
    // Matched by id, and the entry from the new listing is kept: a display that moved or changed
    // scale since planning is grabbed where it is now.
    const auto current = std::find_if(now.begin(), now.end(),
                                      [&](const DisplayInfo& d) { return d.id == wanted.id; });
    if (current == now.end())
      batch->errors[i] = ScreenCaptureError::disconnected(wanted.name);
    else
      present.append({i, *current});
  }
  // Set in full before the first submit, so the count cannot reach zero while grabs are still
  // being handed out.
  batch->pending = present.size();
  if (present.isEmpty()) {
    finishBatch(batch);
    return;
  }
  // Side by side: every grab fills its own buffer, and each image leaves its worker tagged
  // with its scale, so the GUI thread neither copies nor converts a pixel.
  ScreenCapture* capture = services_.capture;
  QPointer<CaptureManager> self(this);
  for (const auto& [index, display] : present) {
    const QRect rect = displayDevicePixelRect(display);
    const double scale = display.scale > 1 ? display.scale : 1.0;
    services_.pool->submit(
        [gate = platformGate_, capture, rect, scale] {
          // Stays the answer when the closed gate keeps the grab from running.
          Expected<QImage> image = endedGrab();
          gate->enter([&] { image = capture->grab(rect); });
          if (image) image->setDevicePixelRatio(scale);
          return image;
        },
        this,
        [self, batch, index](Expected<QImage> image) {
          if (!self) return;
          batch->images[index] = std::move(image);
          if (--batch->pending == 0) self->finishBatch(batch);
        },
        WorkPriority::Interactive);
  }
}

void CaptureManager::finishBatch(std::shared_ptr<Batch> batch) {
  std::optional<Error> cause;
  // Keeps the first failure in display order, whichever grab came back first. The slot is empty
  // for a display that was not grabbed, so it is tested before the result in it.
  for (const auto& image : batch->images)
    if (image && !*image && !cause) cause = image->error();
  const auto deliver = [this, batch](std::optional<ScreenCaptureError> grabError) {
    // Released before `done` runs, so the receiver can start its next capture from there, and
    // released even when the receiver has gone.
    guard_.end(batch->token);
    // The pictures leave the batch: the delivery closures that still hold it must not keep
    // a grab's buffer alive.
    const auto images = std::exchange(batch->images, {});
    // Emptying `done` also drops whatever the caller's closure holds, and the batch cannot deliver
    // twice.
    const auto done = std::exchange(batch->done, nullptr);
    if (!batch->target) return;
    const QDateTime now = services_.clock->now();
    QList<CaptureExpected<Screenshot>> shots;
    // With A gone, B grabbed and C failed, the answers are A's disconnected error, B's screenshot
    // and `grabError` for C. `grabError` is read only for a failed grab, and then `cause` was set
    // and a value was passed in.
    for (qsizetype i = 0; i < batch->displays.size(); ++i) {
      const auto& image = images[i];
      if (batch->errors[i])
        shots.append(std::unexpected(*batch->errors[i]));
      else if (image && *image)
        shots.append(Screenshot{**image, now, batch->displays[i]});
      else
        shots.append(std::unexpected(*grabError));
    }
    done(std::move(shots));
  };
  // Also the way out when no display was present: each entry then has its own error.
  if (!cause) {
    deliver(std::nullopt);
    return;
  }
  // A failed grab: a permission lost meanwhile says so, anything else is a capture failure.
  permissionStatus(true, this, [deliver, cause](bool granted) {
    deliver(granted ? ScreenCaptureError::failure(*cause) : ScreenCaptureError::permissionDenied());
  });
}

void CaptureManager::warmUp(const QList<DisplayInfo>& displays) {
  if (displays.isEmpty()) return;
  const QRect display = displayDevicePixelRect(displays.front());
  // The intersection keeps the grab inside a display narrower or lower than 16 pixels.
  const QRect corner = QRect(display.topLeft(), kWarmUpGrabSize) & display;
  ScreenCapture* capture = services_.capture;
  services_.pool->start(
      [gate = platformGate_, capture, corner] {
        gate->enter([&] {
          (void)capture->grab(corner);
          capture->releaseBuffers();
        });
      },
      WorkPriority::Background);
}

void CaptureManager::releaseBuffers() {
  ScreenCapture* capture = services_.capture;
  services_.pool->start(
      [gate = platformGate_, capture] { gate->enter([&] { capture->releaseBuffers(); }); },
      WorkPriority::Background);
}

void CaptureManager::windowSnapshot(QObject* receiver,
                                    std::function<void(QList<WindowListEntry>)> done) {
  WindowList* windows = services_.windows;
  if (!windows) {
    // Without a window list the answer is an empty list, still on a later turn.
    later(receiver, [done] { done({}); });
    return;
  }
  // No manager state changes with this answer, so it goes straight to the receiver, unlike the
  // permission answer.
  services_.pool->submit(
      [gate = platformGate_, windows] {
        QList<WindowListEntry> list;
        gate->enter([&] { list = windows->windowsFrontToBack(); });
        return list;
      },
      receiver, [done](QList<WindowListEntry> list) { done(std::move(list)); },
      WorkPriority::Interactive);
}

} // namespace olvu
