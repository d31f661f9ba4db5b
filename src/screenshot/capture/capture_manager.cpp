#include "screenshot/capture/capture_manager.h"

#include "foundation/clock.h"
#include "foundation/worker_pool.h"
#include "platform/permission_service.h"
#include "platform/screen_capture.h"

#include <QPointer>
#include <QThread>

namespace olvu {

namespace {

// Runs `call` on the receiver's thread on a later turn, unless the receiver is gone.
void later(QObject* receiver, std::function<void()> call) {
  QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
}

constexpr int kPermissionRetryDelayMs = 150;

} // namespace

CaptureManager::CaptureManager(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

CaptureManager::~CaptureManager() = default;

void CaptureManager::permissionStatus(bool forceRefresh, QObject* receiver,
                                      std::function<void(bool)> done) {
  if (!forceRefresh) {
    if (std::optional<bool> cached = detector_.cachedPermission(services_.clock->now())) {
      later(receiver, [done, granted = *cached] { done(granted); });
      return;
    }
  }
  QPointer<QObject> target(receiver);
  PermissionService* permission = services_.permission;
  services_.pool->submit(
      [permission, forceRefresh] {
        bool granted = permission->isGranted(SystemPermission::ScreenCapture);
        if (!granted && forceRefresh) {
          QThread::msleep(kPermissionRetryDelayMs);
          granted = permission->isGranted(SystemPermission::ScreenCapture);
        }
        return granted;
      },
      this,
      [this, target, done](bool sessionGranted) {
        const bool granted = detector_.decidePermission(sessionGranted, services_.clock->now());
        if (target) done(granted);
      },
      WorkPriority::Interactive);
}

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
    if (displays.isEmpty()) {
      done(std::unexpected(ScreenCaptureError::error(QStringLiteral("No displays available"))));
      return;
    }
    self->detector_.storeDisplays(displays, now);
    done(displays);
  });
}

void CaptureManager::captureDisplay(const DisplayInfo& display, QObject* receiver,
                                    std::function<void(CaptureExpected<Screenshot>)> done) {
  const std::optional<quint64> token = guard_.begin(services_.clock->now());
  if (!token) {
    later(receiver, [done] { done(std::unexpected(ScreenCaptureError::busy())); });
    return;
  }
  QPointer<CaptureManager> self(this);
  QPointer<QObject> target(receiver);
  gate(this, [self, target, token, display, done](bool granted) {
    if (!self) return;
    if (!granted) {
      self->guard_.end(*token);
      if (target) done(std::unexpected(ScreenCaptureError::permissionDenied()));
      return;
    }
    // A fresh listing: the display may have gone since it was planned.
    self->detector_.invalidateCache();
    std::optional<DisplayInfo> current;
    for (const DisplayInfo& d : self->services_.displays())
      if (d.id == display.id) current = d;
    if (!current) {
      self->guard_.end(*token);
      if (target) done(std::unexpected(ScreenCaptureError::disconnected(display.name)));
      return;
    }
    ScreenCapture* capture = self->services_.capture;
    const QRect rect = displayDevicePixelRect(*current);
    self->services_.pool->submit([capture, rect] { return capture->grab(rect); }, self.data(),
                                 [self, target, token, display, done](Expected<QImage> image) {
                                   if (self)
                                     self->finishGrab(*token, display, std::move(image), target,
                                                      done);
                                 },
                                 WorkPriority::Interactive);
  });
}

void CaptureManager::finishGrab(quint64 token, const DisplayInfo& display, Expected<QImage> image,
                                QObject* receiver,
                                std::function<void(CaptureExpected<Screenshot>)> done) {
  QPointer<QObject> target(receiver);
  if (image) {
    guard_.end(token);
    image->setDevicePixelRatio(display.scale > 1 ? display.scale : 1.0);
    if (target) done(Screenshot{*image, services_.clock->now(), display});
    return;
  }
  // A failed grab: a permission lost meanwhile says so, anything else is a capture failure.
  Error cause = image.error();
  permissionStatus(true, this, [this, token, target, cause, done](bool granted) {
    guard_.end(token);
    if (!target) return;
    done(std::unexpected(granted ? ScreenCaptureError::failure(cause)
                                 : ScreenCaptureError::permissionDenied()));
  });
}

void CaptureManager::windowSnapshot(QObject* receiver,
                                    std::function<void(QList<WindowListEntry>)> done) {
  WindowList* windows = services_.windows;
  if (!windows) {
    later(receiver, [done] { done({}); });
    return;
  }
  services_.pool->submit([windows] { return windows->windowsFrontToBack(); }, receiver,
                         [done](QList<WindowListEntry> list) { done(std::move(list)); },
                         WorkPriority::Interactive);
}

} // namespace olvu
