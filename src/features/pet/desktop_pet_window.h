#pragma once

#include "features/pet/decorations/desktop_pet_floating_emoji_effect.h"
#include "features/pet/desktop_pet_behavior.h"
#include "features/pet/desktop_pet_entrance_animation.h"
#include "features/pet/desktop_pet_sprite_painter.h"
#include "features/pet/desktop_pet_temporary_hide_animation.h"

#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QWidget>

class QPainter;

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class Clock;
class DesktopPetFrameCache;
class PanelWindowSystem;
class Timer;

// The pet's windows: frameless tool windows above others that never take the focus, shown
// without activation, transparent, following the pointer.
constexpr Qt::WindowFlags kDesktopPetWindowFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint |
    Qt::NoDropShadowWindowHint;
void setUpDesktopPetWindow(QWidget& window, const QString& title);
// The pixels a paint puts into a transparent image of `size`, as a region.
QRegion paintedRegion(QSize size, const std::function<void(QPainter&)>& paint);
// The pixels of `image` that are not fully transparent, as a region.
QRegion paintedRegion(const QImage& image);
// Clears the pixels of a premultiplied `image` less than half opaque: without a compositor
// they would show dark instead of faint.
void clearFaintPixels(QImage& image);
// Without a compositing manager a window cannot be translucent: its shape follows the
// painted pixels instead (`shape` keeps the last one set, so an unchanged one is not set
// again). With one, no shape.
void refreshPaintedShape(QWidget& window, std::optional<QRegion>& shape, bool compositing,
                         const std::function<void(QPainter&)>& paint);

// What the desktop pet's window shows at one moment.
struct DesktopPetViewModel {
  DesktopPetSpritePainter sprite;
  std::optional<DesktopPetRewardVisual> reward;
  std::optional<DesktopPetPasteConfirmationVisual> confirmation;
  // The seconds since the mark (reward or confirmation) began, on the frame clock's grid.
  double markElapsed = 0;
  // The keyboard and the two tapping hands under the pet, timed by the monotonic clock.
  bool typing = false;
  double monotonicSeconds = 0;
  // The perched pet leans 10° to the left about its bottom right corner and sinks behind the
  // panel by this many points while it arrives or ducks.
  double tiltDegrees = 0;
  double verticalOffset = 0;
  // Emoji over the sprite, in order (tilted with it); the face mask is the sprite's.
  QList<DesktopPetEmojiDecorationVisual> decorations;
  // A shower behind and in front of the sprite, `floatingEmojiElapsed` seconds in.
  std::optional<DesktopPetFloatingEmojiEffect> floatingEmoji;
  double floatingEmojiElapsed = 0;
  // While a portal plays it is drawn in place of everything else (the hide wins).
  std::optional<DesktopPetEntranceAnimationVisual> entrance;
  double entranceElapsed = 0;
  // No compositor blends the window over what lies below: a pixel in its shape shows its
  // colour as it is, so a faint one (the entrance's fading glow) would show dark.
  bool withoutCompositor = false;
  std::optional<DesktopPetTemporaryHideAnimationVisual> temporaryHide;

  // Whether the two draw the same pixels: the times count only where something drawn moves
  // with them.
  bool drawsTheSameAs(const DesktopPetViewModel& other) const;
};

// The pointer on the pet, as clean events (hover is the controller's, from the pointer). Screen
// points are in Qt's global space.
struct DesktopPetPointerHandlers {
  // Once the desktop's double-click interval from its press is over (at least 0.22 s after the
  // release), unless another press came.
  std::function<void()> primaryClick;
  std::function<void()> doubleClick;      // on the second press
  std::function<void(QPointF)> dragBegan; // at the point pressed
  std::function<void(QPointF)> dragChanged;
  std::function<void()> dragEnded;
  std::function<void(QPoint globalPos)> contextMenu;
  // The pointer moved over the window, came in or left: X reports these only while the pointer
  // is over the window's painted, clickable part.
  std::function<void()> pointerMoved;
};

// The desktop pet's window: frameless, transparent, above, never focused. It paints the
// pet and turns presses in the pet's interactive rectangle into clicks, double clicks,
// 3-point drags and the menu (right button or Ctrl+click; the release after it pastes
// nothing). The window system's implicit grab brings the release of a drag here wherever it
// happens.
class DesktopPetWindow final : public QWidget {
  Q_OBJECT
public:
  DesktopPetWindow(Clock& clock, std::function<DesktopPetViewModel()> model,
                   DesktopPetPointerHandlers handlers);
  ~DesktopPetWindow() override;

  // Whether a press at `press` (the window system's milliseconds) is the second of a double
  // click whose first press came at `firstPress`, for the desktop's `interval`.
  static bool isSecondPress(quint64 firstPress, quint64 press, int interval);
  // How long a single click released at `release` waits for a second press: the rest of the
  // interval from its press, at least 0.22 s.
  static std::chrono::milliseconds singleClickDelay(quint64 firstPress, quint64 release,
                                                    int interval);

  // In the widget's coordinates.
  QRectF interactiveRect() const;
  // The same for `frame` at `pixelSize`, the content centred in a window of `size`.
  static QRectF interactiveRect(QSizeF size, const DesktopPetSpriteFrame& frame, double pixelSize);
  // Paints what the model gives into an image of the window's size (tests and renders).
  void render(QPainter& painter) const;
  // Paints `view` as the window of size `window` shows it.
  static void paintView(QPainter& painter, const DesktopPetViewModel& view, QSize window);
  // The model changed: the window is painted anew (never from a frame drawn before). A window
  // that takes frames straight gets, at the next turn of the event loop, only the pixels that
  // differ from what it shows; the window system's exposes are put whole.
  void markChanged();
  // Without a compositing manager the window cannot be translucent: its shape follows the
  // painted pixels instead, set only when that silhouette changes. With one, no shape. The
  // frame drawn for the shape is the one the next paint shows, so an animated frame is drawn
  // once, and its pixels and its shape always agree.
  void refreshShape(bool compositing);
  // The model changed on a frame of an animation: with frames put straight into the window,
  // the frame is drawn, the shape set for it and what changed put at once, the part a grown
  // shape uncovers with it (no posted change, no paint; no second put for that part where the
  // window system keeps the pixels); else as `markChanged` and `refreshShape`.
  void showFrame(bool compositing);
  // The painted pixels as a region (what the shape would be).
  QRegion paintedRegion() const;
  // Frames go straight into the window through `windows` (no paint through Qt's backing
  // store: its painter set-up, its shared buffer and its flush cost more than a frame) while
  // the window takes them; the first refusal returns the window to Qt's painting for good.
  void putFramesThrough(PanelWindowSystem* windows);

protected:
  QPaintEngine* paintEngine() const override;
  bool event(QEvent*) override;
  void hideEvent(QHideEvent*) override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

private:
  void endDragIfNeeded();
  // Draws the model into `frame_`, off the threads the raster engine would split fills over,
  // or copies it from the entrance frames kept.
  void drawFrame();
  void openMenu(QPoint globalPos);
  // Puts `rect` of the frame into the window; false when it refused them.
  bool putFrame(const QRect& rect);
  // Puts what the frame changed since the last put (after a change, not an expose).
  void putChange();
  // The frame's `pixels` were put: the window now shows them.
  void noteShown(const QRect& pixels);

  Clock& clock_;
  std::function<DesktopPetViewModel()> model_;
  DesktopPetPointerHandlers handlers_;
  std::unique_ptr<Timer> pendingClick_;
  std::optional<QPointF> pressPoint_;
  // The press that may begin a double click, in the window system's time.
  std::optional<quint64> firstPressTime_;
  // The last press taken, in the window system's time.
  std::optional<quint64> lastPressTime_;
  std::optional<QRegion> shape_;
  // The frame last drawn (for the shape, until the next paint or change, or for a paint).
  QImage frame_;
  // Its painted pixels, when known (a kept frame brings them).
  std::optional<QRegion> frameRegion_;
  // The kept frame's number when it is one (0 when not): the window system may keep it.
  quint64 framePicture_ = 0;
  std::unique_ptr<DesktopPetFrameCache> frames_;
  PanelWindowSystem* putThrough_ = nullptr;
  // What the window was last given, pixel for pixel (null when unknown): a change puts only
  // what differs from it. Where the window was not visible then, its exposure puts it again.
  QImage shown_;
  bool changePosted_ = false;
  bool frameReady_ = false;
  bool dragStarted_ = false;
  bool draggedInSequence_ = false;
  bool suppressClickOnRelease_ = false;
};

} // namespace olvu
