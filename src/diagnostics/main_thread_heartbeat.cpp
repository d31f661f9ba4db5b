#include "diagnostics/main_thread_heartbeat.h"

#include "diagnostics/screenshot_diagnostics.h"
#include "foundation/clock.h"
#include "foundation/serial_executor.h"

#include <QCoreApplication>

#include <optional>

using namespace std::chrono_literals;

namespace olvu {

namespace {
constexpr std::chrono::milliseconds kTickInterval = 1000ms;
constexpr std::chrono::milliseconds kDelayThreshold = 2000ms;
} // namespace

// Every field below `queue` is touched only on `queue`.
struct ScreenshotMainThreadHeartbeat::Impl {
  Impl(const QString& contextName, MetadataProvider provider, Clock& clockRef)
      : context(contextName), metadataProvider(std::move(provider)), clock(clockRef) {}

  const QString context;
  const MetadataProvider metadataProvider;
  Clock& clock;
  SerialExecutor queue{QStringLiteral("com.brinmoor.olvu.screenshot.main-thread-heartbeat")};
  std::weak_ptr<Impl> self;

  std::unique_ptr<Timer> timer;
  std::unique_ptr<Timer> delayCheck;
  qint64 nextSequence = 0;
  std::optional<qint64> pendingSequence;
  std::optional<std::chrono::milliseconds> pendingScheduledAt;
  bool pendingDelayReported = false;

  // Timer callbacks may run on another thread (a test clock): they only post to the queue.
  std::function<void()> onQueue(void (*step)(Impl&)) {
    return [weak = self, step] {
      if (auto strong = weak.lock()) {
        strong->queue.post([weak, step] {
          if (auto s = weak.lock()) step(*s);
        });
      }
    };
  }

  void clearPending() {
    pendingSequence.reset();
    pendingScheduledAt.reset();
    pendingDelayReported = false;
  }

  void recordEvent(const QString& event, DiagnosticsMetadata own) {
    ScreenshotDiagnostics::record([event] { return event; },
                                  [provider = metadataProvider, own] {
                                    DiagnosticsMetadata base =
                                        provider ? provider() : DiagnosticsMetadata();
                                    return DiagnosticsLine::merged(base, own);
                                  });
  }

  static void tick(Impl& s) {
    if (s.pendingSequence) return;
    const qint64 sequence = ++s.nextSequence;
    const std::chrono::milliseconds scheduledAt = s.clock.monotonic();
    s.pendingSequence = sequence;
    s.pendingScheduledAt = scheduledAt;
    s.pendingDelayReported = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = s.self, sequence, scheduledAt] {
          auto strong = weak.lock();
          if (!strong) return;
          const std::chrono::milliseconds respondedAt = strong->clock.monotonic();
          strong->queue.post([weak, sequence, scheduledAt, respondedAt] {
            if (auto h = weak.lock()) h->markResponded(sequence, scheduledAt, respondedAt);
          });
        },
        Qt::QueuedConnection);
    if (!s.delayCheck)
      s.delayCheck = s.clock.createTimer(Timer::Mode::SingleShot, s.onQueue(&reportDelay));
    s.delayCheck->start(kDelayThreshold);
  }

  void markResponded(qint64 sequence, std::chrono::milliseconds scheduledAt,
                     std::chrono::milliseconds respondedAt) {
    if (pendingSequence != sequence) return;
    const std::chrono::milliseconds delay = respondedAt - scheduledAt;
    if (delay >= kDelayThreshold) {
      recordEvent(QStringLiteral("main-thread-heartbeat-resumed"),
                  {{QStringLiteral("context"), context},
                   {QStringLiteral("sequence"), QString::number(sequence)},
                   {QStringLiteral("delayMs"), QString::number(delay.count())},
                   {QStringLiteral("delayWasReported"),
                    pendingDelayReported ? QStringLiteral("true") : QStringLiteral("false")}});
    }
    clearPending();
  }

  static void reportDelay(Impl& s) {
    if (!s.pendingSequence || !s.pendingScheduledAt || s.pendingDelayReported) return;
    const std::chrono::milliseconds delay = s.clock.monotonic() - *s.pendingScheduledAt;
    if (delay < kDelayThreshold) return;
    s.pendingDelayReported = true;
    s.recordEvent(QStringLiteral("main-thread-heartbeat-delayed"),
                  {{QStringLiteral("context"), s.context},
                   {QStringLiteral("sequence"), QString::number(*s.pendingSequence)},
                   {QStringLiteral("delayMs"), QString::number(delay.count())},
                   {QStringLiteral("thresholdMs"), QStringLiteral("2000")}});
  }
};

ScreenshotMainThreadHeartbeat::ScreenshotMainThreadHeartbeat(const QString& context,
                                                             MetadataProvider metadataProvider)
    : ScreenshotMainThreadHeartbeat(context, std::move(metadataProvider), Clock::system()) {}

ScreenshotMainThreadHeartbeat::ScreenshotMainThreadHeartbeat(const QString& context,
                                                             MetadataProvider metadataProvider,
                                                             Clock& clock)
    : impl_(std::make_shared<Impl>(context, std::move(metadataProvider), clock)) {
  impl_->self = impl_;
}

ScreenshotMainThreadHeartbeat::~ScreenshotMainThreadHeartbeat() {
  // Timers belong to the queue's thread; after this no job can hold the last reference.
  impl_->queue.runAndWait([impl = impl_.get()] {
    impl->timer.reset();
    impl->delayCheck.reset();
    impl->clearPending();
  });
}

void ScreenshotMainThreadHeartbeat::start() {
  impl_->queue.post([weak = std::weak_ptr<Impl>(impl_)] {
    auto s = weak.lock();
    if (!s || s->timer) return;
    s->timer = s->clock.createTimer(Timer::Mode::Repeating, s->onQueue(&Impl::tick));
    s->timer->start(kTickInterval);
  });
}

void ScreenshotMainThreadHeartbeat::stop() {
  impl_->queue.post([weak = std::weak_ptr<Impl>(impl_)] {
    auto s = weak.lock();
    if (!s) return;
    s->timer.reset();
    if (s->delayCheck) s->delayCheck->stop();
    s->clearPending();
  });
}

void ScreenshotMainThreadHeartbeat::waitForIdle() {
  impl_->queue.waitForIdle();
}

} // namespace olvu
