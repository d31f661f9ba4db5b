/*
 * Runs the editor's translation against a real X display, with Tesseract reading the crop and the
 * offline translator turning it into the target language. A page is painted in memory, handed to
 * an editor window as its screenshot, and the translate action is started as the toolbar would
 * start it. The helper follows the run through the toolbar button's colour, the overlay's
 * visibility and the translation phase, then returns the regions' texts joined by spaces. The
 * tests look for a few expected words in that string. Both skip themselves when no display is on
 * offer.
 */
#include "foundation/clock.h"
#include "foundation/worker_pool.h"
#include "platform/linux/tesseract_text_recognizer.h"
#include "screenshot/editor/editor_translation.h"
#include "screenshot/editor/editor_translation_overlay.h"
#include "screenshot/editor/editor_window.h"
#include "screenshot/translation/crop_recognition.h"
#include "screenshot/translation/offline_translator.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

// True when the variable is unset or empty; a value such as "0" also counts as no display.
bool hasDisplay() {
  return qEnvironmentVariableIsEmpty("OLVU_NO_DISPLAY");
}

// A page of two lines large enough to read, in the given font.
QImage page(const QString& family, const QString& first, const QString& second) {
  QImage image(800, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  QFont font(family);
  font.setPixelSize(30);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QPointF(40, 120), first);
  p.drawText(QPointF(40, 260), second);
  return image;
}

// The editor over `image`: its translation into `target` runs to its end, the translate
// button marked meanwhile; the boxes' texts come back (the root shot as `shotName` when
// OLVU_LONGSHOT_SCREENSHOT_DIR names a folder), and Esc takes them away again.
QString translatedOnScreen(const QImage& image, const QString& target, const QString& shotName) {
  // Declared before the translator built on it, so it is destroyed after the translator.
  WorkerPool pool({.name = QStringLiteral("translation-x11")});
  auto recognizer = std::make_shared<TesseractTextRecognizer>();
  OfflineTranslator translator(pool);
  EXPECT_TRUE(translator.isAvailable());
  ScreenshotEditorRequest request;
  request.image = image;
  // Spans x 20 to 720 and y 60 to 320, so both baselines that page() draws, at 120 and 260, fall
  // inside the crop.
  request.selection = QRectF(20, 60, 700, 260);
  request.display = DisplayInfo{.id = 1,
                                .name = "test",
                                .frame = QRectF(0, 0, 800, 400),
                                .visibleFrame = QRectF(0, 0, 800, 400),
                                .scale = 1,
                                .isPrimary = true};
  request.windowFrame = request.display.frame;
  auto* window = new ScreenshotEditorWindow(
      request, {.pool = &pool,
                .clock = &Clock::system(),
                .canTranslate = true,
                .translation = {.translator = &translator,
                                .recognize =
                                    [recognizer](const QImage& crop, const QString& to) {
                                      return recognizeCropForTranslation(recognizer, crop, to);
                                    },
                                .targetLanguage = [target] { return target; }}});
  window->present();
  // The translate button's own face beside its symbol: marked only while its overlay shows.
  EditorToolbar& bar = window->toolbar();
  // Samples one pixel 6 logical units in from the button's left edge, at half its height, clear of
  // the symbol. Pending events run first so that the grab shows the button's current state. The
  // grab is in device pixels, hence the factor: at a ratio of 2, an offset of 6 becomes 12.
  const auto face = [&] {
    const QRect r = bar.actionRect(EditorToolbarAction::translate);
    QCoreApplication::processEvents();
    const QImage shot = bar.grab().toImage();
    const double dpr = shot.devicePixelRatio();
    return shot.pixelColor(int((r.left() + 6) * dpr), int(r.center().y() * dpr));
  };
  // Taken before the action runs, as the reference for both the marked and the restored colour.
  const QColor unmarked = face();
  window->runAction(EditorToolbarAction::translate);
  EXPECT_TRUE(window->translationOverlay()->isVisible());
  // Lightness runs from 0 to 255, so a slight hover tint would not pass for the mark.
  EXPECT_GT(face().lightness(), unmarked.lightness() + 100);
  using Kind = ScreenshotTranslationPhase::Kind;
  // A failed run ends the wait as well, so its message is printed by the check below instead of
  // the full 90 seconds passing.
  EXPECT_TRUE(waitUntil(
      [&] {
        const Kind k = window->translation()->phase().kind;
        return k == Kind::result || k == Kind::failed;
      },
      std::chrono::seconds(90)));
  const ScreenshotTranslationPhase phase = window->translation()->phase();
  EXPECT_EQ(phase.kind, Kind::result) << phase.message.toStdString();
  QStringList texts;
  for (const auto& region : phase.regions)
    texts << region.translatedText;
  const QString shots = qEnvironmentVariable("OLVU_LONGSHOT_SCREENSHOT_DIR");
  // Must come before dismiss(), while the boxes are still on screen. execute() blocks until the
  // shot is taken, and its exit code is not used.
  if (!shots.isEmpty()) {
    QCoreApplication::processEvents();
    QProcess::execute("import", {"-window", "root", shots + "/" + shotName});
  }
  window->translation()->dismiss();
  EXPECT_FALSE(window->translationOverlay()->isVisible());
  // Exact equality: dismissing has to bring back the very colour sampled before the run.
  EXPECT_EQ(face(), unmarked);
  window->cancel();
  return texts.join(' ');
}

TEST(ScreenshotTranslationX11, ASpanishCropShowsEnglishBoxes) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  const QString all = translatedOnScreen(page(QStringLiteral("DejaVu Sans"),
                                              QStringLiteral("El gato está en la casa."),
                                              QStringLiteral("El perro duerme en el jardín.")),
                                         QStringLiteral("en"), QStringLiteral("translation.png"));
  // Two nouns are enough, in either case, so the translator may word the rest of the sentences
  // differently.
  EXPECT_TRUE(all.contains("cat", Qt::CaseInsensitive)) << all.toStdString();
  EXPECT_TRUE(all.contains("house", Qt::CaseInsensitive)) << all.toStdString();
}

TEST(ScreenshotTranslationX11, ATraditionalChineseCropShowsSimplifiedBoxes) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  const QString all = translatedOnScreen(
      page(QStringLiteral("Noto Sans CJK TC"), QStringLiteral("今天天氣很好，我們去公園散步。"),
           QStringLiteral("這個問題已經解決了。")),
      QStringLiteral("zh-Hans"), QStringLiteral("translation-traditional.png"));
  // Both words are written with different characters in the traditional source, so text passed
  // through unconverted would not match.
  EXPECT_TRUE(all.contains(QStringLiteral("天气"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("问题"))) << all.toStdString();
}

} // namespace
} // namespace olvu::test
