#include "features/pet/desktop_pet_window.h"

#include "features/pet/decorations/desktop_pet_emoji_overlay.h"
#include "features/pet/desktop_pet_entrance_painter.h"
#include "features/pet/desktop_pet_frame_cache.h"
#include "features/pet/desktop_pet_geometry.h"
#include "features/pet/desktop_pet_temporary_hide_painter.h"
#include "foundation/clock.h"
#include "platform/panel_window_system.h"
#include "ui/one_thread_painting.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace olvu {

namespace {
constexpr std::chrono::milliseconds kClickDelay{220};
constexpr double kDragDistance = 3;

void drawMark(QPainter& painter, const QString& text, double fontSize, double opacity, double scale,
              QPointF offset, const QRectF& content) {
  if (opacity <= 0) return;
  painter.save();
  QFont font = painter.font();
  font.setPixelSize(std::max(1, int(std::lround(fontSize))));
  font.setWeight(QFont::Black);
  painter.setFont(font);
  painter.setOpacity(opacity);
  painter.translate(content.center() + offset);
  painter.scale(scale, scale);
  painter.translate(-content.center());
  painter.setPen(Qt::white);
  painter.drawText(content, Qt::AlignCenter, text);
  painter.restore();
}
struct TypingPose {
  double offsetX, offsetY, handScale;
};
constexpr TypingPose kLeftPoses[] = {{-0.26, -0.08, 0.92},
                                     {-0.18, 0.02, 1.0},
                                     {-0.23, 0.1, 1.07},
                                     {-0.15, -0.02, 0.96},
                                     {-0.24, 0.05, 1.02}};
constexpr TypingPose kRightPoses[] = {{0.15, 0.04, 1.01},
                                      {0.27, -0.05, 0.93},
                                      {0.18, 0.11, 1.08},
                                      {0.29, 0.0, 0.97},
                                      {0.19, -0.03, 0.95}};
constexpr double kSegment = 0.39;

double smooth(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

// The keyboard under the pet and two hands taking turns: a tap, then a move to the next pose.
void drawTyping(QPainter& painter, const DesktopPetSpriteMetrics& metrics, double seconds) {
  const QRectF body = metrics.bodyRect;
  const double w = body.width();
  painter.save();
  QFont font = painter.font();
  font.setPixelSize(std::max(1, int(w)));
  painter.setFont(font);
  const QRectF keyboard(body.center().x() - w, body.bottom() + 0.3 * w - w, 2 * w, 2 * w);
  painter.drawText(keyboard, Qt::AlignCenter, QStringLiteral("⌨️"));
  const double s = seconds / kSegment;
  const double n = std::floor(s), u = s - n;
  const int current = ((int(std::fmod(n, 5)) % 5) + 5) % 5, next = (current + 1) % 5;
  auto tap = [&](double from) {
    if (u < from || u > from + 0.18) return 0.0;
    const double v = (u - from) / 0.18;
    return 0.11 * w * smooth(2 * std::min(v, 1 - v));
  };
  auto hand = [&](const TypingPose* poses, double blend, double tapAt) {
    const TypingPose& a = poses[current];
    const TypingPose& b = poses[next];
    const double d = std::max(0.17 * w, 10.0) * (a.handScale + blend * (b.handScale - a.handScale));
    const QPointF centre(body.center().x() + w * (a.offsetX + blend * (b.offsetX - a.offsetX)),
                         body.bottom() + 0.12 * w +
                             w * (a.offsetY + blend * (b.offsetY - a.offsetY)) + tap(tapAt));
    painter.setPen(QPen(QColor(255, 255, 255, 82), 1.2));
    painter.setBrush(QColor(0, 0, 0, 235));
    painter.drawEllipse(centre, d / 2, d / 2);
  };
  painter.setRenderHint(QPainter::Antialiasing);
  hand(kLeftPoses, smooth((u - 0.24) / 0.16), 0.02);
  hand(kRightPoses, smooth((u - 0.72) / 0.18), 0.46);
  painter.restore();
}

} // namespace

bool DesktopPetViewModel::drawsTheSameAs(const DesktopPetViewModel& o) const {
  return sprite == o.sprite && reward == o.reward && confirmation == o.confirmation &&
         typing == o.typing && (!typing || monotonicSeconds == o.monotonicSeconds) &&
         tiltDegrees == o.tiltDegrees && verticalOffset == o.verticalOffset &&
         decorations == o.decorations && floatingEmoji == o.floatingEmoji &&
         (!floatingEmoji || floatingEmojiElapsed == o.floatingEmojiElapsed) &&
         entrance == o.entrance && (!entrance || entranceElapsed == o.entranceElapsed) &&
         withoutCompositor == o.withoutCompositor && temporaryHide == o.temporaryHide;
}

void setUpDesktopPetWindow(QWidget& window, const QString& title) {
  window.setAttribute(Qt::WA_ShowWithoutActivating);
  window.setAttribute(Qt::WA_TranslucentBackground);
  window.setFocusPolicy(Qt::NoFocus);
  window.setMouseTracking(true);
  window.setWindowTitle(title);
}

DesktopPetWindow::DesktopPetWindow(Clock& clock, std::function<DesktopPetViewModel()> model,
                                   DesktopPetPointerHandlers handlers)
    : QWidget(nullptr, kDesktopPetWindowFlags), clock_(clock), model_(std::move(model)),
      handlers_(std::move(handlers)), frames_(std::make_unique<DesktopPetFrameCache>()) {
  setUpDesktopPetWindow(*this, QStringLiteral("Olvu Pet"));
  pendingClick_ = clock.createTimer(Timer::Mode::SingleShot, [this] {
    if (handlers_.primaryClick) handlers_.primaryClick();
  });
}

DesktopPetWindow::~DesktopPetWindow() = default;

QRectF DesktopPetWindow::interactiveRect() const {
  const DesktopPetViewModel view = model_();
  return interactiveRect(size(), view.sprite.frame, view.sprite.pixelSize);
}

QRectF DesktopPetWindow::interactiveRect(QSizeF size, const DesktopPetSpriteFrame& frame,
                                         double pixelSize) {
  const QRectF rect = DesktopPetGeometry::interactiveRect(frame, pixelSize);
  const QSizeF content = DesktopPetSpriteMetrics::of(frame, pixelSize).contentSize;
  // The content is centred in the window.
  return rect.translated((size.width() - content.width()) / 2,
                         (size.height() - content.height()) / 2);
}

void DesktopPetWindow::render(QPainter& painter) const {
  paintView(painter, model_(), size());
}

void DesktopPetWindow::paintView(QPainter& painter, const DesktopPetViewModel& view, QSize window) {
  const QSizeF content =
      DesktopPetSpriteMetrics::of(view.sprite.frame, view.sprite.pixelSize).contentSize;
  painter.save();
  painter.translate((window.width() - content.width()) / 2,
                    (window.height() - content.height()) / 2 + view.verticalOffset);
  if (view.temporaryHide || view.entrance) {
    if (view.temporaryHide)
      DesktopPetTemporaryHidePainter::paint(painter, *view.temporaryHide, content, view.sprite);
    else
      DesktopPetEntrancePainter::paint(painter, *view.entrance, view.entranceElapsed, content,
                                       view.sprite);
    painter.restore();
    return;
  }
  using Shower = DesktopPetFloatingEmojiOverlay::Layer;
  auto shower = [&](Shower layer) {
    if (view.floatingEmoji)
      DesktopPetFloatingEmojiOverlay::paint(painter, *view.floatingEmoji, view.sprite.frame,
                                            view.sprite.pixelSize, layer,
                                            view.floatingEmojiElapsed);
  };
  shower(Shower::BehindPet);
  if (view.typing)
    drawTyping(painter, DesktopPetSpriteMetrics::of(view.sprite.frame, view.sprite.pixelSize),
               view.monotonicSeconds);
  // The sprite, and apart from it the decorations, lean about the content's bottom right.
  auto tilted = [&](const std::function<void()>& paint) {
    painter.save();
    if (view.tiltDegrees != 0) {
      painter.translate(content.width(), content.height());
      painter.rotate(view.tiltDegrees);
      painter.translate(-content.width(), -content.height());
    }
    paint();
    painter.restore();
  };
  tilted([&] { view.sprite.paint(painter); });
  shower(Shower::FrontPet);
  for (const DesktopPetEmojiDecorationVisual& decoration : view.decorations)
    tilted([&] {
      DesktopPetEmojiDecorationOverlay::paint(painter, decoration, view.sprite.frame,
                                              view.sprite.pixelSize);
    });
  const QRectF area(QPointF(0, 0), content);
  if (view.reward)
    drawMark(painter, QStringLiteral("+1"), 0.24 * content.width(), view.reward->opacity,
             view.reward->scale, QPointF(0, view.reward->offsetY), area);
  if (view.confirmation)
    drawMark(painter, view.confirmation->symbol, 0.25 * content.width(), view.confirmation->opacity,
             view.confirmation->scale,
             QPointF(view.confirmation->offsetX, view.confirmation->offsetY), area);
  painter.restore();
}

namespace {
// The painted runs of one line: `painted(x)` for the pixels of a line `width` wide.
template <typename Painted> void appendRuns(QList<QRect>& runs, int y, int width, Painted painted) {
  int start = -1;
  for (int x = 0; x <= width; ++x) {
    const bool on = x < width && painted(x);
    if (on && start < 0) start = x;
    if (!on && start >= 0) {
      runs.append(QRect(start, y, x - start, 1));
      start = -1;
    }
  }
}

// A premultiplied pixel is fully transparent exactly when all of it is zero: the runs are
// found by whole words, and the transparent stretches (most of an animated frame) are passed
// over without taking single pixels apart.
void appendPremultipliedRuns(QList<QRect>& runs, int y, const QRgb* line, int width) {
  const QRgb* end = line + width;
  for (const QRgb* p = line; p != end;) {
    p = std::find_if(p, end, [](QRgb pixel) { return pixel != 0; });
    if (p == end) break;
    const QRgb* q = std::find(p, end, QRgb(0));
    runs.append(QRect(int(p - line), y, int(q - p), 1));
    p = q;
  }
}
} // namespace

QRegion paintedRegion(const QImage& image) {
  // The runs come out in the banded order a region keeps, so they are handed over at once:
  // a union per run grows quadratically with a frame full of sparks.
  QList<QRect> runs;
  const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    if (premultiplied)
      appendPremultipliedRuns(runs, y, line, image.width());
    else
      appendRuns(runs, y, image.width(), [line](int x) { return qAlpha(line[x]) > 0; });
  }
  QRegion region;
  region.setRects(runs.constData(), int(runs.size()));
  return region;
}

void clearFaintPixels(QImage& image) {
  if (image.format() != QImage::Format_ARGB32_Premultiplied) return;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(line[x]) < 128) line[x] = 0;
  }
}

QRegion paintedRegion(QSize size, const std::function<void(QPainter&)>& paint) {
  // One scratch image for the thread (the GUI thread): an animated silhouette is read every
  // frame, and a window-sized allocation per frame would cost more than the read.
  thread_local QImage image;
  if (image.size() != size) image = QImage(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  paintOnOneThread(image, paint);
  return paintedRegion(image);
}

namespace {
void applyShape(QWidget& window, std::optional<QRegion>& shape, const QRegion& region) {
  if (shape && *shape == region) return;
  shape = region;
  // An empty mask would mean no shape at all: keep one pixel-free shape by a far rectangle.
  window.setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}
} // namespace

void refreshPaintedShape(QWidget& window, std::optional<QRegion>& shape, bool compositing,
                         const std::function<void(QPainter&)>& paint) {
  if (compositing) {
    if (shape) window.clearMask();
    shape.reset();
    return;
  }
  applyShape(window, shape, paintedRegion(window.size(), paint));
}

QRegion DesktopPetWindow::paintedRegion() const {
  return olvu::paintedRegion(size(), [this](QPainter& painter) { render(painter); });
}

namespace {
const QEvent::Type kPutChange = QEvent::Type(QEvent::registerEventType());

// The smallest rectangle holding every pixel where the two images of one size differ.
QRect differingRect(const QImage& a, const QImage& b) {
  const int width = a.width();
  int top = -1, bottom = -1, left = width, right = -1;
  for (int y = 0; y < a.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    if (std::memcmp(p, q, size_t(width) * sizeof(QRgb)) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    int l = 0;
    while (p[l] == q[l])
      ++l;
    int r = width - 1;
    while (p[r] == q[r])
      --r;
    left = std::min(left, l);
    right = std::max(right, r);
  }
  return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

void DesktopPetWindow::markChanged() {
  frameReady_ = false;
  if (!putThrough_) {
    update();
    return;
  }
  // Not through Qt's update: its paint could not tell the change from an exposure.
  if (changePosted_) return;
  changePosted_ = true;
  QCoreApplication::postEvent(this, new QEvent(kPutChange));
}

bool DesktopPetWindow::event(QEvent* event) {
  if (event->type() != kPutChange) return QWidget::event(event);
  changePosted_ = false;
  putChange();
  return true;
}

void DesktopPetWindow::hideEvent(QHideEvent* event) {
  // An unmapped window keeps no pixels.
  shown_ = QImage();
  QWidget::hideEvent(event);
}

void DesktopPetWindow::putChange() {
  if (!putThrough_) {
    update();
    return;
  }
  if (!isVisible() || redirected(nullptr)) return;
  if (!frameReady_ || frame_.deviceIndependentSize() != QSizeF(size())) drawFrame();
  QRect changed = rect();
  if (frame_.devicePixelRatio() == 1 && shown_.size() == frame_.size())
    changed = differingRect(frame_, shown_);
  if (changed.isEmpty() || putFrame(changed)) return;
  putFramesThrough(nullptr);
  update();
}

void DesktopPetWindow::drawFrame() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (frame_.size() != pixels) frame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  frame_.setDevicePixelRatio(ratio);
  frameReady_ = true;
  const DesktopPetViewModel view = model_();
  framePicture_ = 0;
  frameRegion_ = frames_->restore(view, frame_, &framePicture_);
  if (frameRegion_) return;
  frame_.fill(Qt::transparent);
  const QSize window = size();
  paintOnOneThread(frame_, [&](QPainter& painter) { paintView(painter, view, window); });
  if (view.entrance && view.withoutCompositor) clearFaintPixels(frame_);
  if (!DesktopPetFrameCache::keeps(view)) return;
  frameRegion_ = olvu::paintedRegion(frame_);
  framePicture_ = frames_->keep(view, frame_, *frameRegion_);
}

void DesktopPetWindow::refreshShape(bool compositing) {
  frameReady_ = false;
  if (compositing || devicePixelRatioF() != 1) {
    // On a dense screen the shape is read at the window's own resolution.
    refreshPaintedShape(*this, shape_, compositing, [this](QPainter& painter) { render(painter); });
    return;
  }
  drawFrame();
  if (!frameRegion_) frameRegion_ = olvu::paintedRegion(frame_);
  applyShape(*this, shape_, *frameRegion_);
}

void DesktopPetWindow::showFrame(bool compositing) {
  if (putThrough_ && isVisible() && !redirected(nullptr) && devicePixelRatioF() == 1) {
    drawFrame();
    if (!frameRegion_) frameRegion_ = olvu::paintedRegion(frame_);
    const QRegion shape = *frameRegion_;
    // What differs from what the window was last given, and all that a grown shape uncovers:
    // the window kept nothing put outside its old shape, and no exposure asks for it.
    QRect changed = rect();
    if (shown_.size() == frame_.size() && (compositing || shape_)) {
      changed = differingRect(frame_, shown_);
      if (!compositing) changed |= (shape - *shape_).boundingRect();
    }
    if (!compositing) changed &= shape.boundingRect();
    const bool reshapes = compositing ? shape_.has_value() : !shape_ || *shape_ != shape;
    // Nothing moved: nothing is sent.
    if (changed.isEmpty() && !reshapes) return;
    // The shape is set again only when it changes.
    std::function<void()> reshape;
    if (reshapes)
      reshape = [&] {
        if (compositing)
          refreshPaintedShape(*this, shape_, true, {});
        else
          applyShape(*this, shape_, shape);
      };
    const bool put = putThrough_->putImage(windowHandle(), frame_, changed, reshape, framePicture_);
    if (put) {
      noteShown(changed);
      return;
    }
    putFramesThrough(nullptr);
  }
  markChanged();
  refreshShape(compositing);
}

void DesktopPetWindow::putFramesThrough(PanelWindowSystem* windows) {
  putThrough_ = windows;
  // Qt then sends the window's paints (updates and exposes alike) without preparing its
  // backing store for them.
  setAttribute(Qt::WA_PaintOnScreen, windows != nullptr);
}

QPaintEngine* DesktopPetWindow::paintEngine() const {
  return putThrough_ ? nullptr : QWidget::paintEngine();
}

bool DesktopPetWindow::putFrame(const QRect& rect) {
  const qreal ratio = frame_.devicePixelRatio();
  QRect pixels =
      QRectF(QRectF(rect).topLeft() * ratio, QRectF(rect).size() * ratio).toAlignedRect();
  // Without a compositor only the shaped pixels show: the rest need not be sent.
  if (shape_ && ratio == 1) pixels &= shape_->boundingRect();
  pixels &= frame_.rect();
  if (pixels.isEmpty()) return true;
  if (!putThrough_->putImage(windowHandle(), frame_, pixels, {}, ratio == 1 ? framePicture_ : 0))
    return false;
  if (ratio == 1) noteShown(pixels);
  return true;
}

void DesktopPetWindow::noteShown(const QRect& pixels) {
  // What was not put does not show: a part of the window that comes into view is exposed,
  // and its exposure puts it.
  if (shown_.size() != frame_.size()) shown_ = frame_.copy();
  const QRect part = pixels & frame_.rect();
  if (part.isEmpty()) return;
  const qsizetype bytes = qsizetype(part.width()) * 4;
  for (int y = part.top(); y <= part.bottom(); ++y)
    std::memcpy(shown_.scanLine(y) + qsizetype(part.left()) * 4,
                frame_.constScanLine(y) + qsizetype(part.left()) * 4, size_t(bytes));
}

void DesktopPetWindow::paintEvent(QPaintEvent* event) {
  // The frame drawn for the shape, when nothing changed since; else one drawn now. Either is
  // put into the window or copied whole onto Qt's buffer for it.
  if (!frameReady_ || frame_.deviceIndependentSize() != QSizeF(size())) drawFrame();
  // A render into an image (a grab) is redirected: it paints as usual.
  if (putThrough_ && !redirected(nullptr)) {
    // The frame stays until the model changes: the expose that follows a shape grown by it
    // puts the same pixels again instead of drawing them anew.
    if (putFrame(event->rect())) return;
    putFramesThrough(nullptr);
    update();
    return;
  }
  frameReady_ = false;
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, frame_);
}

namespace {

// The window system's time of an event in milliseconds; the monotonic clock for events made
// without one.
quint64 eventTime(const QMouseEvent& event, Clock& clock) {
  return event.timestamp() != 0 ? event.timestamp() : quint64(clock.monotonic().count());
}

int doubleClickInterval() {
  return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

} // namespace

bool DesktopPetWindow::isSecondPress(quint64 firstPress, quint64 press, int interval) {
  return press >= firstPress && press - firstPress < quint64(std::max(interval, 0));
}

std::chrono::milliseconds DesktopPetWindow::singleClickDelay(quint64 firstPress, quint64 release,
                                                             int interval) {
  const qint64 held = release >= firstPress ? qint64(release - firstPress) : 0;
  return std::max(kClickDelay, std::chrono::milliseconds(qint64(interval) - held));
}

void DesktopPetWindow::openMenu(QPoint globalPos) {
  pendingClick_->stop();
  firstPressTime_.reset();
  if (dragStarted_ && handlers_.dragEnded) handlers_.dragEnded();
  dragStarted_ = false;
  draggedInSequence_ = false;
  pressPoint_.reset();
  suppressClickOnRelease_ = true;
  if (handlers_.contextMenu) handlers_.contextMenu(globalPos);
}

void DesktopPetWindow::mousePressEvent(QMouseEvent* event) {
  if (!interactiveRect().contains(event->position())) {
    event->ignore();
    return;
  }
  // The physical Ctrl key: Qt reports it as ControlModifier on X11.
  if (event->button() == Qt::RightButton ||
      (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ControlModifier))) {
    openMenu(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const quint64 time = eventTime(*event, clock_);
  // One press reaches a widget once, as a press or (the second of a quick pair) as a double
  // click; one that came both ways is taken once.
  if (lastPressTime_ == time && event->timestamp() != 0) return;
  lastPressTime_ = time;
  pendingClick_->stop();
  dragStarted_ = false;
  draggedInSequence_ = false;
  // A double click is judged by the events' own times against the desktop's interval, so a
  // busy machine that hands them over late still sees one.
  if (firstPressTime_ && isSecondPress(*firstPressTime_, time, doubleClickInterval())) {
    firstPressTime_.reset();
    suppressClickOnRelease_ = true;
    pressPoint_.reset();
    if (handlers_.doubleClick) handlers_.doubleClick();
    return;
  }
  firstPressTime_ = time;
  suppressClickOnRelease_ = false;
  pressPoint_ = event->globalPosition();
}

// Qt hands a widget the second press of a quick pair only as this event (no press before it):
// it is that press, judged as every press is.
void DesktopPetWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
}

void DesktopPetWindow::enterEvent(QEnterEvent*) {
  if (handlers_.pointerMoved) handlers_.pointerMoved();
}

void DesktopPetWindow::leaveEvent(QEvent*) {
  if (handlers_.pointerMoved) handlers_.pointerMoved();
}

void DesktopPetWindow::mouseMoveEvent(QMouseEvent* event) {
  if (handlers_.pointerMoved) handlers_.pointerMoved();
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPointF p = event->globalPosition();
  if (!dragStarted_) {
    const QPointF d = pressPoint_ ? p - *pressPoint_ : QPointF();
    if (!pressPoint_ || std::hypot(d.x(), d.y()) < kDragDistance) return;
    dragStarted_ = true;
    draggedInSequence_ = true;
    // The drag holds the pet by the point pressed, however far the pointer went before the
    // first motion reached the pet: that point stays under the pointer.
    if (handlers_.dragBegan) handlers_.dragBegan(*pressPoint_);
  }
  if (handlers_.dragChanged) handlers_.dragChanged(p);
}

void DesktopPetWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The single click waits out the double-click interval from its press.
  if (!draggedInSequence_ && !suppressClickOnRelease_ && pressPoint_ && firstPressTime_)
    pendingClick_->start(
        singleClickDelay(*firstPressTime_, eventTime(*event, clock_), doubleClickInterval()));
  endDragIfNeeded();
  draggedInSequence_ = false;
  suppressClickOnRelease_ = false;
}

void DesktopPetWindow::endDragIfNeeded() {
  if (dragStarted_) {
    pendingClick_->stop();
    firstPressTime_.reset();
    if (handlers_.dragEnded) handlers_.dragEnded();
  }
  dragStarted_ = false;
  pressPoint_.reset();
}

} // namespace olvu
