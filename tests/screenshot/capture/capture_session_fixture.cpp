/*
 * Runs the screenshot capture over fakes and writes down what it does. The session paints a
 * desktop for two made-up displays, then wires a capture manager and a screenshot manager to the
 * fakes, the manual clock and the recorders. The services read the session's members through
 * pointers and lambdas, so a test can change one, such as the pointer, before it starts a capture.
 * Work runs on a pool and in the event queue, so tests wait before they read the recorded lists.
 */
#include "screenshot/capture/capture_session_fixture.h"

#include "support/wait_until.h"

#include <QGuiApplication>
#include <QPainter>

namespace olvu::test {

void RecordingCaptureDiagnostics::checkpoint(const QString& name, const DiagnosticsMetadata& md) {
  records.append({QStringLiteral("checkpoint"), name, md});
}

void RecordingCaptureDiagnostics::event(const QString& name, const DiagnosticsMetadata& md) {
  records.append({QStringLiteral("event"), name, md});
}

QUuid RecordingCaptureDiagnostics::beginStage(const QString& name, double timeout,
                                              const DiagnosticsMetadata& md) {
  DiagnosticsMetadata withTimeout = md;
  // Seconds become whole milliseconds as text: 1.5 is recorded as "1500".
  withTimeout[QStringLiteral("timeoutMs")] = QString::number(qint64(timeout * 1000));
  records.append({QStringLiteral("stage"), name, withTimeout});
  const QUuid id = QUuid::createUuid();
  stages_.insert(id, name);
  return id;
}

// The name is looked up by the id from beginStage, so "freeze-display" ended with "success" is
// recorded as "freeze-display=success". Taking it forgets the id: a second end would record only
// "=success".
void RecordingCaptureDiagnostics::endStage(const QUuid& stage, const QString& outcome,
                                           const DiagnosticsMetadata& md) {
  records.append(
      {QStringLiteral("stage-end"), stages_.take(stage) + QLatin1Char('=') + outcome, md});
}

void RecordingCaptureDiagnostics::systemLog(const QString& line) {
  records.append({QStringLiteral("log"), line, {}});
}

QStringList RecordingCaptureDiagnostics::sequence() const {
  QStringList result;
  for (const DiagnosticsRecord& r : records)
    result.append(r.kind + QLatin1Char(':') + r.name);
  return result;
}

// Searches from the newest record back and ignores the kind.
std::optional<DiagnosticsRecord> RecordingCaptureDiagnostics::last(const QString& name) const {
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (it->name == name) return *it;
  return std::nullopt;
}

// A name recorded as both checkpoint and event counts twice; a stage's end counts only under its
// name with the outcome.
int RecordingCaptureDiagnostics::count(const QString& name) const {
  return int(std::count_if(records.begin(), records.end(),
                           [&](const DiagnosticsRecord& r) { return r.name == name; }));
}

namespace {

// Its lifetime is the record: made means started, destroyed means stopped.
class RecordingHeartbeat final : public CaptureHeartbeat {
public:
  RecordingHeartbeat(QStringList& log, QString context) : log_(log), context_(std::move(context)) {
    log_.append(QStringLiteral("start:") + context_);
  }
  ~RecordingHeartbeat() override { log_.append(QStringLiteral("stop:") + context_); }

private:
  QStringList& log_;
  QString context_;
};

// Left half red, right half blue on the first display; green on the second.
QImage paintedDesktop(const QList<DisplayInfo>& displays) {
  QRect all;
  for (const DisplayInfo& d : displays)
    all |= displayDevicePixelRect(d);
  QImage desktop(all.size(), QImage::Format_RGB32);
  desktop.fill(Qt::green);
  QPainter p(&desktop);
  const QRect first = displayDevicePixelRect(displays.front());
  p.fillRect(QRect(first.topLeft(), QSize(first.width() / 2, first.height())), Qt::red);
  // For a width of 400 the centre is at 199, so blue starts at 200, right after red's last column.
  p.fillRect(QRect(first.center().x() + 1, first.top(), first.width() / 2, first.height()),
             Qt::blue);
  return desktop;
}

} // namespace

CaptureSession::CaptureSession(double secondScale, bool withCompositor)
    : compositing(withCompositor) {
  displays = {{.id = 11,
               .name = QStringLiteral("DUMMY0"),
               .frame = QRectF(0, 0, 400, 300),
               .visibleFrame = QRectF(0, 0, 400, 300),
               .scale = 1.0,
               .isPrimary = true},
              {.id = 22,
               .name = QStringLiteral("DUMMY1"),
               .frame = QRectF(400, 0, 320, 200),
               .visibleFrame = QRectF(400, 0, 320, 200),
               .scale = secondScale,
               .isPrimary = false}};
  // Painted from the list just set; a later change to the displays does not repaint it.
  grabs.setDesktop(paintedDesktop(displays));
  capture = std::make_unique<CaptureManager>(
      CaptureManager::Services{.capture = &grabs,
                               .permission = &permission,
                               .windows = &windows,
                               .displays = [this] { return displays; },
                               .clock = &clock,
                               .pool = &pool});
  // Borrows the capture manager, so it has to be destroyed before it.
  manager = std::make_unique<ScreenshotManager>(ScreenshotManager::Services{
      .capture = capture.get(),
      .diagnostics = &diagnostics,
      .clock = &clock,
      .editors = &editors,
      .dialogs = &dialogs,
      .pasteboard = &pasteboard,
      .pool = &pool,
      .pointer = [this] { return pointer; },
      .screenForDisplay = [](const DisplayInfo&) { return QGuiApplication::primaryScreen(); },
      .isCompositing = [this] { return compositing; },
      .activateApplication = {},
      .openScreenRecordingGuide = {},
      .makeHeartbeat =
          [this](const QString& context, const QString&) {
            return std::unique_ptr<CaptureHeartbeat>(new RecordingHeartbeat(heartbeats, context));
          },
      .frontmostApplication = {},
      .ownProcessId = 4242,
      .ownBundleId = QStringLiteral("com.brinmoor.olvu")});
  manager->captureLifecycleHandler = [this](bool active) { lifecycle.append(active); };
}

// The manager goes first, while the fakes it points to still live. Then the pool finishes its
// jobs, and objects left to deleteLater are deleted by hand, as no event loop runs here to do it.
CaptureSession::~CaptureSession() {
  manager.reset();
  pool.waitForIdle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool CaptureSession::settle(const std::function<bool()>& done) {
  return waitUntil(done, std::chrono::seconds(10));
}

// The condition never holds, so this runs queued work for the full 300 ms.
void CaptureSession::drain() {
  waitUntil([] { return false; }, std::chrono::milliseconds(300));
}

// Also true when the capture ended without an overlay, so a test that needs one checks for it.
bool CaptureSession::startAndPresent() {
  manager->startCapture();
  return settle([this] {
    return manager->activeSelectionOverlayPresentedAt().has_value() || !manager->isCapturing();
  });
}

} // namespace olvu::test
