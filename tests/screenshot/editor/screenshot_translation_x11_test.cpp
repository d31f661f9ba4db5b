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

bool hasDisplay() {
  return qEnvironmentVariableIsEmpty("OLVU_NO_DISPLAY");
}

// A page of Spanish text large enough to read.
QImage spanishPage() {
  QImage image(800, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  QFont font;
  font.setPixelSize(30);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QPointF(40, 120), QStringLiteral("El gato está en la casa."));
  p.drawText(QPointF(40, 260), QStringLiteral("El perro duerme en el jardín."));
  return image;
}

TEST(ScreenshotTranslationX11, ASpanishCropShowsEnglishBoxes) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  WorkerPool pool({.name = QStringLiteral("translation-x11")});
  auto recognizer = std::make_shared<TesseractTextRecognizer>();
  OfflineTranslator translator(pool);
  ASSERT_TRUE(translator.isAvailable());
  ScreenshotEditorRequest request;
  request.image = spanishPage();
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
                                    [recognizer](const QImage& image, const QString& target) {
                                      return recognizeCropForTranslation(recognizer, image, target);
                                    },
                                .targetLanguage = [] { return QStringLiteral("en"); }}});
  window->present();
  // The translate button's own face beside its symbol: marked only while its overlay shows.
  EditorToolbar& bar = window->toolbar();
  const auto face = [&] {
    const QRect r = bar.actionRect(EditorToolbarAction::translate);
    QCoreApplication::processEvents();
    const QImage shot = bar.grab().toImage();
    const double dpr = shot.devicePixelRatio();
    return shot.pixelColor(int((r.left() + 6) * dpr), int(r.center().y() * dpr));
  };
  const QColor unmarked = face();
  window->runAction(EditorToolbarAction::translate);
  ASSERT_NE(window->translation(), nullptr);
  EXPECT_TRUE(window->translationOverlay()->isVisible());
  EXPECT_GT(face().lightness(), unmarked.lightness() + 100);
  using Kind = ScreenshotTranslationPhase::Kind;
  ASSERT_TRUE(waitUntil(
      [&] {
        const Kind k = window->translation()->phase().kind;
        return k == Kind::result || k == Kind::failed;
      },
      std::chrono::seconds(90)));
  const ScreenshotTranslationPhase phase = window->translation()->phase();
  ASSERT_EQ(phase.kind, Kind::result) << phase.message.toStdString();
  QStringList texts;
  for (const auto& region : phase.regions)
    texts << region.translatedText;
  const QString all = texts.join(' ');
  EXPECT_TRUE(all.contains("cat", Qt::CaseInsensitive)) << all.toStdString();
  EXPECT_TRUE(all.contains("house", Qt::CaseInsensitive)) << all.toStdString();
  const QString shots = qEnvironmentVariable("OLVU_LONGSHOT_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    QCoreApplication::processEvents();
    QProcess::execute("import", {"-window", "root", shots + "/translation.png"});
  }
  // Esc takes the boxes away; the editor stays.
  window->translation()->dismiss();
  EXPECT_FALSE(window->translationOverlay()->isVisible());
  EXPECT_EQ(face(), unmarked);
  window->cancel();
}

} // namespace
} // namespace olvu::test
