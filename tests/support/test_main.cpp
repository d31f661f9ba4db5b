// Shared main for every test program: the application class its folders need (a
// QApplication only where they may use Widgets: OLVU_TEST_QT_TIER, set by tests/CMakeLists.txt)
// on Qt's offscreen platform (or on the private X server for x11 programs), private preference
// and data folders, then GoogleTest.
#if OLVU_TEST_QT_TIER >= 2
#include <QApplication>
using TestApplication = QApplication;
#elif OLVU_TEST_QT_TIER == 1
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// Qt and fontconfig keep process-lifetime allocations that LeakSanitizer would report.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
extern "C" const char* __ubsan_default_options() {
  return "print_stacktrace=1";
}

#ifdef OLVU_X11_TESTS
namespace {

// ctest, given the displays as resources (cmake/OlvuTestSuites.cmake), names the one this run
// got as "id:<number>,slots:1". It must become DISPLAY before anything connects to the server,
// and before the children a test starts (Olvu itself, the paste target) copy the environment.
// Returns false on a value that names no display.
bool useDisplayFromCTest() {
  const QByteArray given = qgetenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
  if (given.isEmpty()) return true;
  const QByteArray id = given.split(',').value(0);
  if (!id.startsWith("id:")) return false;
  bool number = false;
  id.mid(3).toUInt(&number);
  if (!number) return false;
  qputenv("DISPLAY", ":" + id.mid(3));
  return true;
}

} // namespace
#endif

int main(int argc, char** argv) {
#ifndef OLVU_X11_TESTS
  qputenv("QT_QPA_PLATFORM", "offscreen");
#else
  if (!useDisplayFromCTest()) {
    std::fprintf(stderr, "CTEST_RESOURCE_GROUP_0_DISPLAYS names no display: %s\n",
                 qgetenv("CTEST_RESOURCE_GROUP_0_DISPLAYS").constData());
    return 1;
  }
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    // x11 programs need the private server that scripts/test starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("OLVU_NO_DISPLAY", "1");
  } else {
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Without a session bus, Qt's accessibility bridge would have D-Bus autolaunch one
    // through the X server when a window is first shown, which can hang there: point it at
    // none, so the bridge gives up at once.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
      qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/olvu-test-bus");
  }
#endif
  // Keep every test away from the user's real folders.
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("OLVU_TEST", "1");
  QStandardPaths::setTestModeEnabled(true);

  TestApplication app(argc, argv);
  TestApplication::setApplicationName("Olvu");
  TestApplication::setOrganizationDomain("brinmoor.com");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
