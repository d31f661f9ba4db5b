/*
 * Puts a fullscreen browser over two fake displays and a hand-driven clock, and turns what the
 * browser asks of its host into counters and lists that a test can read. The host callbacks
 * capture the fixture and read its flags when called, so a test may set a flag any time before the
 * action it affects. show() has to come before clickCard(), which aims at the grid's laid-out
 * cells.
 */
#include "browser_window_fixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>

namespace olvu::test {

QList<QuickPasteItemSnapshot> snapshots(int count) {
  QList<QuickPasteItemSnapshot> list;
  for (int i = 0; i < count; ++i) {
    QuickPasteItemSnapshot s;
    s.id = QUuid::createUuid();
    s.plainText = QStringLiteral("card %1").arg(i);
    list << s;
  }
  return list;
}

// Goes straight to the window's handler, past Qt's focus and delivery, and returns whether the key
// was taken.
bool press(QuickPasteFullscreenBrowserWindow& window, int key, const QString& text) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  return window.handleKeyEvent(down);
}

DisplayInfo display(quint32 id, QRectF frame, bool primary) {
  DisplayInfo d;
  d.id = id;
  d.frame = frame;
  d.visibleFrame = frame;
  d.isPrimary = primary;
  return d;
}

BrowserFixture::BrowserFixture() {
  screens.setDisplays(
      {display(1, {0, 0, 1440, 900}, true), display(2, {1440, 0, 1280, 800}, false)});
  windows.setCompositing(false);
  QuickPasteFullscreenBrowserGridHost grid;
  grid.cardCameIntoView = [this](const QUuid& id) { cameIntoView << id; };
  grid.isLockArmed = [this] { return lockArmed; };
  grid.showLockedToast = [this] { ++lockedToasts; };
  grid.dragData = [this](const QuickPasteItemSnapshot&) {
    ++dragsAsked;
    return new QMimeData;
  };
  auto view = std::make_unique<QuickPasteFullscreenBrowserView>(nullptr, grid);
  QuickPasteFullscreenBrowserWindowHost host;
  host.paste = [this](const QuickPasteItemSnapshot& s, std::function<void(bool)> landed) {
    pasted << s.id;
    // Held back, the callback waits in landing for the test to call; otherwise it is answered
    // inside this call.
    if (pasteLandsLater)
      landing = std::move(landed);
    else
      landed(pasteSucceeds);
  };
  host.hideBrowser = [this](bool animated) {
    hides << animated;
    window->hide(animated);
  };
  window = std::make_unique<QuickPasteFullscreenBrowserWindow>(std::move(view), screens, clock,
                                                               windows, host);
}

void BrowserFixture::show(const QList<QuickPasteItemSnapshot>& cards,
                          std::optional<DisplayInfo> on) {
  window->view()->setSnapshots(cards, false);
  window->show(on, nullptr, [this] { ++closes; });
  // A paint forced here lets a test read painted state as soon as show() returns.
  window->view()->grid()->viewport()->repaint();
  QCoreApplication::processEvents();
}

void BrowserFixture::clickCard(int index, bool twice) {
  QuickPasteFullscreenBrowserGrid* grid = window->view()->grid();
  const QPoint at = grid->cellRect(index).center().toPoint();
  if (twice)
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
  else
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
}

} // namespace olvu::test
