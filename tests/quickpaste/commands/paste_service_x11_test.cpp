/*
 * Runs real pastes on an X display and checks what another process received. The fixture starts
 * two helper windows, puts the second in front and pastes through PasteService into the first. The
 * target writes what it holds to a JSON file in the temp dir, with a running paste count that
 * tells a new report from an old one. The tests compare that report, and for images and files also
 * what xclip reads from the clipboard, with the item pasted.
 */
#include "quickpaste/commands/paste_service.h"

#include "capture/raster_image_encoding.h"
#include "platform/linux/x11_pasteboard.h"
#include "platform/linux/x11_workspace.h"
#include "platform/linux/xtest_key_synthesizer.h"
#include "support/paste_target_process.h"
#include "support/solid_image.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using test::runTool;

using TargetWindow = test::PasteTargetProcess;

class PasteServiceX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    ASSERT_TRUE(keys.canPostEvents());
    ASSERT_TRUE(target.start(dir.file("target.json"), "paste target"));
    ASSERT_TRUE(other.start(dir.file("other.json"), "other window"));
    // A window may be listed some time after its process starts. Until then runningTarget() is
    // empty and a test would call paste without a target.
    ASSERT_TRUE(test::waitUntil([&] { return runningTarget().has_value(); }));
    service = std::make_unique<PasteService>(
        PasteService::Environment{&pasteboard, &workspace, &keys, &Clock::system(),
                                  QStringLiteral("com.brinmoor.olvu"), dir.path(), nullptr});
    // Counting starts here, before the first paste, so a change signal caused by a paste in the
    // test body is seen in TearDown.
    ownChanges = std::make_unique<QSignalSpy>(&pasteboard, &Pasteboard::changed);
    // The other window is in front, as an application would be when the panel opens.
    activate(other.window);
  }
  // gtest also runs this after a skip or a failed assertion in SetUp, when the spy may not exist
  // yet; hence the null check.
  void TearDown() override {
    // Pastes are Olvu's own writes: none may come back as a copy to record.
    if (ownChanges) {
      EXPECT_EQ(ownChanges->count(), 0);
    }
  }

  // Matches by process id, since the title is free text. Each call reads the list again, so the
  // result reflects the windows as they are now.
  std::optional<RunningApplication> runningTarget() const {
    for (const RunningApplication& app : workspace.runningApplications()) {
      if (app.processId == target.process.processId()) return app;
    }
    return std::nullopt;
  }
  // xdotool waits for the window manager only, so this also polls the workspace object that the
  // service is given. A failed assertion leaves just this helper, but it is still fatal for the
  // test: called from SetUp, it keeps the body from running.
  void activate(quint32 window) {
    runTool("xdotool", {"windowactivate", "--sync", QString::number(window)});
    ASSERT_TRUE(test::waitUntil([&] {
      const auto front = workspace.frontmostApplication();
      return front && front->windowId == window;
    }));
  }
  // Pastes the item into the target window and waits for it to arrive there.
  QJsonObject pasteIntoTarget(const ClipboardItem& item, PasteFormat format) {
    // The helper window writes a report as soon as it starts, so a report file alone proves
    // nothing. The count must rise, for example from 0 to 1. The checks below are EXPECT because
    // ASSERT cannot be used in a function that returns a value; after a timeout the old report is
    // returned.
    const int before = target.pastes();
    EXPECT_TRUE(service->paste(item, runningTarget(), format));
    EXPECT_TRUE(test::waitUntil([&] { return target.pastes() > before; }));
    return target.report();
  }

  test::TempDir dir;
  X11Pasteboard pasteboard;
  X11Workspace workspace;
  XTestKeySynthesizer keys;
  TargetWindow target;
  TargetWindow other;
  // Declared after the pasteboard, workspace and keys it points to, so it is destroyed before
  // them.
  std::unique_ptr<PasteService> service;
  std::unique_ptr<QSignalSpy> ownChanges;
};

ClipboardItem item(ClipboardContentType type, QString text, QByteArray content = {}) {
  ClipboardItem i;
  i.setContentType(type);
  i.plainText = std::move(text);
  i.content = std::move(content);
  return i;
}

TEST_F(PasteServiceX11Test, TextArrivesExactly) {
  // Mixes Chinese text with emoji that need surrogate pairs in a QString, so a narrowing
  // conversion or a cut between two code units would show.
  const QString text = QStringLiteral("粘贴测试 ✓ emoji 😀🎉 end");
  EXPECT_EQ(pasteIntoTarget(item(ClipboardContentType::Text, text), PasteFormat::PlainText)
                .value("text")
                .toString(),
            text);
  // The other window had the front when the paste began, so a keystroke sent without switching
  // windows would land there.
  EXPECT_EQ(other.pastes(), 0);
}

TEST_F(PasteServiceX11Test, HtmlArrivesFormatted) {
  ClipboardItem html = item(ClipboardContentType::Text, QStringLiteral("bold plain"));
  html.richTextData = QByteArray("<b>bold</b> plain");
  const QJsonObject report = pasteIntoTarget(html, PasteFormat::RichText);
  EXPECT_EQ(report.value("text").toString(), QStringLiteral("bold plain"));
  // The plain text would be equal after an unformatted paste too. QTextEdit writes its own HTML,
  // in which a bold tag becomes font-weight:700, so this looks for that and not for the source
  // markup.
  EXPECT_TRUE(report.value("html").toString().contains(QStringLiteral("font-weight:700")));
}

TEST_F(PasteServiceX11Test, HeicImageIsAlsoOfferedAsPng) {
  const auto heic = RasterImageEncoding::heicData(test::solidImage(64, 48), 0.85);
  ASSERT_TRUE(heic);
  // The image goes out although the format asked for is PlainText.
  const QJsonObject report =
      pasteIntoTarget(item(ClipboardContentType::Image, {}, *heic), PasteFormat::PlainText);
  EXPECT_TRUE(report.value("formats").toArray().contains(QStringLiteral("image/png")));
  // The target takes the size from the image it decoded, so 64 by 48 shows that the data was
  // usable there and not merely offered.
  EXPECT_EQ(report.value("imageWidth").toInt(), 64);
  EXPECT_EQ(report.value("imageHeight").toInt(), 48);
  const QImage png = QImage::fromData(test::xclipOut("image/png"), "PNG");
  EXPECT_EQ(png.size(), QSize(64, 48));
  // The HEIC bytes must be the item's own, not encoded again; the PNG is an extra offer beside
  // them.
  EXPECT_EQ(test::xclipOut("image/heic"), *heic);
}

TEST_F(PasteServiceX11Test, FileGoesAsUriListAndGnomeCopiedFiles) {
  // The name needs percent-encoding for both the Chinese character and the space: it ends the
  // encoded URL as %E6%9C%AC%20file.txt.
  const QString path = dir.write("本 file.txt", "data");
  ClipboardItem file = item(ClipboardContentType::File, QStringLiteral("本 file.txt"));
  file.filePath = path;
  const QJsonObject report = pasteIntoTarget(file, PasteFormat::PlainText);
  const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
  // The target reports QUrl::toString() in its default form, so the expected value uses that form
  // too. The raw clipboard formats below need the fully encoded URL.
  EXPECT_EQ(report.value("urls").toArray().first().toString(),
            QUrl::fromLocalFile(path).toString());
  EXPECT_EQ(QString::fromUtf8(test::xclipOut("text/uri-list")).trimmed(), url);
  // This format puts the operation on the first line and the URL on the next.
  EXPECT_EQ(QString::fromUtf8(test::xclipOut("x-special/gnome-copied-files")).trimmed(),
            QStringLiteral("copy\n") + url);
}

TEST_F(PasteServiceX11Test, HeldAltDoesNotReachTheTarget) {
  // With Alt still down, the paste shortcut would reach the target as another key combination and
  // paste nothing.
  runTool("xdotool", {"keydown", "alt"});
  const QJsonObject report = pasteIntoTarget(
      item(ClipboardContentType::Text, QStringLiteral("with alt")), PasteFormat::PlainText);
  // Reached even if the paste timed out, since the helper has no fatal assertion. An Alt left down
  // would disturb later tests on the same display.
  runTool("xdotool", {"keyup", "alt"});
  EXPECT_EQ(report.value("text").toString(), QStringLiteral("with alt"));
}

TEST_F(PasteServiceX11Test, TargetIsBroughtBackWhenAnotherWindowTakesTheFront) {
  // pasteIntoTarget does not fit here: the other window must take the front between the request
  // and the wait.
  const int before = target.pastes();
  ASSERT_TRUE(service->paste(item(ClipboardContentType::Text, QStringLiteral("back")),
                             runningTarget(), PasteFormat::PlainText));
  // Waits until the other window is in front: the keystroke's turn must find it there, not
  // post into the target while the window manager is still handing the focus over.
  runTool("xdotool", {"windowactivate", "--sync", QString::number(other.window)});
  ASSERT_TRUE(test::waitUntil([&] { return target.pastes() > before; }));
  EXPECT_EQ(target.report().value("text").toString(), QStringLiteral("back"));
  EXPECT_EQ(other.pastes(), 0);
  // The helper window logs each key press it gets, so this also catches a stray keystroke that
  // pasted nothing.
  EXPECT_TRUE(other.report().value("keys").toArray().isEmpty());
}

} // namespace
} // namespace olvu
