/*
 * Gives each diagnostics test its own data folder and a hand-moved clock. The facility is reached
 * through static calls, so its state outlives a test; setup and teardown therefore wait for
 * pending writes before they switch anything.
 */
#include "diagnostics_fixture.h"

#include "diagnostics/screenshot_diagnostics.h"

#include <QFile>

namespace olvu::test {

void DiagnosticsTest::SetUp() {
  ScreenshotDiagnostics::waitForIdle();
  savedDataHome_ = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", home_.path().toUtf8());
  ScreenshotDiagnostics::resetForTesting();
  ScreenshotDiagnostics::setClockForTesting(&clock_);
}

void DiagnosticsTest::TearDown() {
  ScreenshotDiagnostics::waitForIdle();
  ScreenshotDiagnostics::resetForTesting();
  ScreenshotDiagnostics::setClockForTesting(nullptr);
  qputenv("XDG_DATA_HOME", savedDataHome_);
}

QString DiagnosticsTest::diagnosticsFile(const QString& name) const {
  return home_.path() + "/com.brinmoor.olvu/Olvu/Diagnostics/" + name;
}

QByteArray DiagnosticsTest::contents(const QString& name) const {
  // Reading without this wait could miss a line still being written.
  ScreenshotDiagnostics::waitForIdle();
  QFile file(diagnosticsFile(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QStringList DiagnosticsTest::lines(const QString& name) const {
  QStringList result = QString::fromUtf8(contents(name)).split('\n');
  // The final line feed leaves an empty piece: "a\nb\n" splits into "a", "b" and "".
  if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
  return result;
}

void DiagnosticsTest::advance(std::chrono::milliseconds by) {
  ScreenshotDiagnostics::waitForIdle();
  clock_.advance(by);
  ScreenshotDiagnostics::waitForIdle();
}

} // namespace olvu::test
