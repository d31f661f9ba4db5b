// File search in the running program, as a user meets it: a file made in the home folder after
// a first search is found by the next search a moment later, and Return opens it.
#include "olvu_process_fixture.h"

#include "support/paste_target_process.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

namespace olvu {
namespace {

using test::runTool;

class OlvuFileSearchTest : public test::OlvuProcessTest {
protected:
  // Where the middle of the only result row stands, above the panel window's bottom edge.
  static constexpr int kFirstResultAboveBottom = 272;

  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (IsSkipped()) return;
    seedLaterLaunch();
    // A home of its own, and an opener that writes down what it was asked to open.
    ASSERT_TRUE(QDir().mkpath(home_.file("home/Documents")));
    home_.write("home/Documents/notes.txt", "x");
    home_.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" +
                                    home_.file("opened.txt").toUtf8() + "'\n");
    QFile::setPermissions(home_.file("bin/xdg-open"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    extraEnvironment_.insert("HOME", home_.file("home"));
    extraEnvironment_.insert("PATH", home_.file("bin") + ':' +
                                         QProcessEnvironment::systemEnvironment().value("PATH"));
  }

  QString opened() const {
    QFile file(home_.file("opened.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).trimmed();
  }
  static void type(const QString& text) { runTool("xdotool", {"type", "--delay", "60", text}); }
};

TEST_F(OlvuFileSearchTest, AFileMadeAfterAFirstSearchIsFoundByTheNext) {
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startBehindTarget(olvu, target));
  const QRect panel = summonPanelWindow(olvu);
  ASSERT_FALSE(panel.isEmpty()) << "the panel did not show";
  // Shift+Tab moves the field to the file search; the first search walks the home folder.
  runTool("xdotool", {"key", "shift+Tab"});
  QThread::msleep(300);
  type("invoice");
  QThread::msleep(2500);
  EXPECT_TRUE(opened().isEmpty()) << opened().toStdString();

  home_.write("home/Documents/invoice.pdf", "%PDF-1.4\n");
  QElapsedTimer sinceMade;
  sinceMade.start();
  // The next search (the query grows by one character) lists it as its one result, which a
  // double click opens. The results stand above the bar, inside the panel's window.
  type(".");
  const QPoint firstRow(panel.left() + 400, panel.bottom() + 1 - kFirstResultAboveBottom);
  // A click elsewhere would close the panel: the row is double-clicked once it shows (the
  // selected row is tinted blue).
  const auto rowShows = [&] {
    const QColor c = QGuiApplication::primaryScreen()
                         ->grabWindow(0, firstRow.x(), firstRow.y(), 1, 1)
                         .toImage()
                         .pixelColor(0, 0);
    return c.blue() > c.red() + 20;
  };
  ASSERT_TRUE(test::waitUntil(rowShows, std::chrono::seconds(5), std::chrono::milliseconds(100)))
      << "no result " << sinceMade.elapsed() << " ms after the file was made";
  EXPECT_LT(sinceMade.elapsed(), 5000);
  runTool("xdotool", {"mousemove", QString::number(firstRow.x()), QString::number(firstRow.y()),
                      "click", "--repeat", "2", "--delay", "80", "1"});
  EXPECT_TRUE(test::waitUntil([&] { return !opened().isEmpty(); }, std::chrono::seconds(5)));
  EXPECT_EQ(opened(), home_.file("home/Documents/invoice.pdf"));
  stop(olvu);
}

} // namespace
} // namespace olvu
