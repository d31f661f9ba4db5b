/*
 * Opens pictures and clipboard items in small windows of their own, moves them to a resting place
 * at the side of the screen and serves the buttons inside them. A picture is first resampled for
 * display, on the worker pool if there is one, and its window is built when the result lands; an
 * item's window is built directly. Both kinds live in one map keyed by a fresh id, which the view
 * callbacks use to find their window again. The locked flag is handed to existing and new views
 * and is checked again before a paste or a download.
 */
#include "features/pinned/pinned_image_controller.h"

#include "capture/raster_image_encoding.h"
#include "features/pinned/pinned_image_download_planner.h"
#include "features/pinned/pinned_image_view.h"
#include "features/pinned/pinned_quick_paste_item_view.h"
#include "features/pinned/pinned_window.h"
#include "foundation/clock.h"
#include "foundation/delayed_call.h"
#include "foundation/worker_pool.h"
#include "platform/pasteboard.h"
#include "platform/screens.h"

#include <QDir>
#include <QFileInfo>
#include <QPainterPath>
#include <QPointer>
#include <QSaveFile>

#include <cmath>

namespace olvu {

namespace {

constexpr double kItemCornerRadius = 10;

// Writes through QSaveFile, which collects the bytes in a temporary file and renames it into place
// on commit. After a short write or a failed commit no half-written file is left under `path`, and
// the caller gets false.
bool writeAtomically(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

} // namespace

PinnedImageController::PinnedImageController(PinnedImageControllerHost host,
                                             PinnedImageLayout layout, QObject* parent)
    : QObject(parent), host_(std::move(host)), layout_(std::move(layout)) {}

PinnedImageController::~PinnedImageController() = default;

// The English source text doubles as the lookup key, so without a translator it is returned as it
// stands.
QString PinnedImageController::text(const char* source) const {
  const QString key = QString::fromUtf8(source);
  return host_.localized ? host_.localized(key) : key;
}

// The pointers are borrowed: the map keeps ownership, and a later close of a window leaves its
// pointer here stale.
QList<PinnedWindow*> PinnedImageController::windows() const {
  QList<PinnedWindow*> out;
  for (const auto& [id, window] : windows_)
    out.append(window.get());
  return out;
}

PinnedWindow* PinnedImageController::window(const QUuid& id) const {
  const auto found = windows_.find(id);
  return found == windows_.end() ? nullptr : found->second.get();
}

void PinnedImageController::close(const QUuid& id) {
  const auto found = windows_.find(id);
  if (found == windows_.end()) return;
  // The window leaves the map before it is hidden, so whatever hiding sets off no longer finds it
  // by id, and a second close of the same id returns early.
  std::unique_ptr<PinnedWindow> window = std::move(found->second);
  windows_.erase(found);
  window->hide();
  // Its views may be inside one of their own event handlers.
  window.release()->deleteLater();
  Q_EMIT windowsChanged();
}

QImage PinnedImageController::downsampledDisplayImage(const QImage& image,
                                                      const QSizeF& displaySize, double scale) {
  // Rounded up to whole device pixels and kept at 1 or more: 300.5 by 200 points at scale 1.5 is
  // 450.75 by 300, giving 451 by 300. A picture smaller than this is enlarged to it.
  const QSize target(std::max(1, int(std::ceil(displaySize.width() * scale))),
                     std::max(1, int(std::ceil(displaySize.height() * scale))));
  // A null picture goes back unchanged, as there is nothing to scale.
  if (image.isNull()) return image;
  QImage source = image;
  // A huge picture is first brought near the target cheaply; the smooth pass then reads far
  // fewer pixels.
  if (source.width() > 4 * target.width() && source.height() > 4 * target.height())
    source = source.scaled(target * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  QImage out = source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // When scaling yields nothing, the unscaled picture is shown in its place.
  if (out.isNull()) return image;
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void PinnedImageController::pin(const QImage& image, const QSize& pixelSize,
                                const QByteArray& pngData,
                                const std::optional<QRectF>& preferredFrame,
                                const std::optional<PinnedImageDownloadPayload>& downloadPayload,
                                const std::optional<QSizeF>& preferredDisplaySize) {
  const QList<DisplayInfo> displays = host_.screens.displays();
  const QRectF visible = PinnedGeometry::visibleFrameFor(displays, preferredFrame);
  const QSizeF displaySize = PinnedGeometry::scaledDisplaySize(layout_, QSizeF(image.size()),
                                                               visible, preferredDisplaySize);
  const QRectF start =
      PinnedGeometry::resolvedImageFrame(layout_, displays, displaySize, preferredFrame);
  // The scale comes from where the picture was asked to appear, or from the resolved start frame
  // when no place was given.
  const double scale = PinnedGeometry::renderScale(displays, preferredFrame.value_or(start));
  // Without a payload of its own, a download offers the same PNG bytes as a paste and leaves the
  // file name to the planner.
  const PinnedImageDownloadPayload payload =
      downloadPayload.value_or(PinnedImageDownloadPayload{pngData, std::nullopt});
  // A preferred size counts as one to keep when both its sides are positive; 200 by 0, for
  // example, does not.
  const bool preserves = preferredDisplaySize && preferredDisplaySize->width() > 0 &&
                         preferredDisplaySize->height() > 0;
  auto open = [this, pixelSize, pngData, image, preferredFrame, payload, displaySize,
               preserves](const QImage& display) {
    openImageWindow(display, pixelSize, pngData, image, preferredFrame, payload, displaySize,
                    preserves);
  };
  // Without a pool the resampling runs here, and the window is open by the time this returns.
  if (!host_.pool) return open(downsampledDisplayImage(image, displaySize, scale));
  // The resampling of a large picture stays off the GUI thread; the window comes when it
  // lands.
  host_.pool->submit(
      [image, displaySize, scale] { return downsampledDisplayImage(image, displaySize, scale); },
      this, std::move(open), WorkPriority::Interactive);
}

void PinnedImageController::openImageWindow(const QImage& display, const QSize& pixelSize,
                                            const QByteArray& pngData, const QImage& full,
                                            const std::optional<QRectF>& preferredFrame,
                                            const PinnedImageDownloadPayload& payload,
                                            const QSizeF& displaySize, bool preservesDisplaySize) {
  // The id is made before the window and its view, because the callbacks below capture it to look
  // the window up later.
  const QUuid id = QUuid::createUuid();
  // The displays are read again instead of being passed in: the resampling may have run on the
  // pool in between, and a screen may have come or gone.
  const QList<DisplayInfo> displays = host_.screens.displays();
  const QRectF start =
      PinnedGeometry::resolvedImageFrame(layout_, displays, displaySize, preferredFrame);
  const QRectF target = PinnedGeometry::pinnedRightSideFrame(layout_, displays, start,
                                                             preferredFrame.value_or(start));
  auto window = std::make_unique<PinnedWindow>(host_.screens, host_.windows, host_.clock,
                                               QString::fromLatin1(kImageWindowTitle));
  // The byte count is left out when no PNG bytes were given, so the view can tell an unknown size
  // from a size of zero.
  PinnedImageMetadata metadata{
      QSizeF(pixelSize), pngData.isNull() ? std::nullopt : std::optional<qint64>(pngData.size())};
  QPointer<PinnedImageController> self(this);
  PinnedImageViewActions actions;
  // The callbacks hold the full picture and its bytes; they do nothing once the controller
  // is gone.
  actions.onPaste = [self, full, pngData] {
    if (self) self->pastePinnedImage(full, pngData);
  };
  // The folder dialog opens over the window that asked: a window kept above others would
  // cover one of its own.
  actions.onDownload = [self, full, payload, asking = QPointer<QWidget>(window.get())] {
    if (self) self->downloadPinnedImage(full, payload, asking);
  };
  actions.onCollapse = [self, id] {
    if (self) self->collapseWindow(id);
  };
  // The display size goes along for the expansion, next to the frame remembered at the collapse.
  actions.onExpand = [self, id, displaySize] {
    if (self) self->expandWindow(id, displaySize);
  };
  actions.onDelete = [self, id] {
    if (self) self->close(id);
  };
  actions.localized = host_.localized;
  auto* view = new PinnedImageView(display, metadata, displaySize, layout_, preservesDisplaySize,
                                   host_.screens, host_.clock, std::move(actions));
  // A window pinned while the lock is on starts locked; setLocked reaches just the windows already
  // in the map.
  view->setLocked(locked_);
  window->setContent(view);
  window->setFrame(start);
  // The reference is taken before the pointer moves into the map; the window itself stays at its
  // place on the heap, so it remains valid.
  PinnedWindow& shown = *window;
  windows_.emplace(id, std::move(window));
  shown.present();
  animatePinnedImage(shown, target);
  Q_EMIT windowsChanged();
}

// Handles text and link items; other content types are ignored, as is a host without a factory for
// the item's view.
void PinnedImageController::pin(const ClipboardItem& item,
                                const std::optional<QRectF>& preferredFrame) {
  if (item.contentType() != ClipboardContentType::Text &&
      item.contentType() != ClipboardContentType::Link)
    return;
  if (!host_.makeItemContent) return;
  const QUuid id = QUuid::createUuid();
  const QList<DisplayInfo> displays = host_.screens.displays();
  const QRectF start = PinnedGeometry::resolvedItemFrame(layout_, displays, preferredFrame);
  const QRectF target = PinnedGeometry::pinnedRightSideFrame(layout_, displays, start,
                                                             preferredFrame.value_or(start));
  auto window = std::make_unique<PinnedWindow>(host_.screens, host_.windows, host_.clock,
                                               QString::fromLatin1(kItemWindowTitle));
  QPointer<PinnedImageController> self(this);
  PinnedQuickPasteItemView* view = host_.makeItemContent(item, [self, id] {
    if (self) self->close(id);
  });
  // When the factory declines the item, the window made above is destroyed on return, having been
  // neither shown nor put into the map.
  if (!view) return;
  view->setLocked(locked_);
  window->setContent(view);
  window->setFrame(start);
  // Without a compositor the corners would show black: the window is cut to its card.
  PinnedWindow* raw = window.get();
  const auto shape = [raw] {
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, raw->width(), raw->height()), kItemCornerRadius,
                        kItemCornerRadius);
    raw->setPaintedShape(card);
  };
  // The cut is in window coordinates, so it has to be redone whenever the frame changes. The
  // window is both sender and context, which ends the connection with it. The start frame was set
  // before this connection, hence the call by hand below, ahead of the first showing.
  connect(raw, &PinnedWindow::frameChanged, raw, shape);
  windows_.emplace(id, std::move(window));
  shape();
  raw->present();
  animatePinnedImage(*raw, target);
  Q_EMIT windowsChanged();
}

// Schedules the slide from the start frame to the resting place. Nothing is scheduled when both
// are the same on the integral grid. The window may be closed during the delay, so it is held by a
// guarded pointer.
void PinnedImageController::animatePinnedImage(PinnedWindow& window, const QRectF& target) {
  if (PinnedGeometry::integral(window.frame()) == PinnedGeometry::integral(target)) return;
  QPointer<PinnedWindow> guarded(&window);
  DelayedCall::schedule(host_.clock, &window, layout_.pinMoveAnimationDelay,
                        [this, guarded, target] {
                          if (guarded)
                            guarded->animateFrame(target, layout_.pinMoveAnimationDuration);
                        });
}

void PinnedImageController::collapseWindow(const QUuid& id) {
  PinnedWindow* shown = window(id);
  if (!shown) return;
  // The frame is remembered before the animation begins to change it; expandWindow hands it to the
  // geometry to find the way back.
  shown->expandedFrameBeforeCollapse = shown->frame();
  shown->animateFrame(
      PinnedGeometry::collapsedFrame(layout_, host_.screens.displays(), shown->frame()),
      layout_.pinCollapseAnimationDuration);
}

void PinnedImageController::expandWindow(const QUuid& id, const QSizeF& displaySize) {
  PinnedWindow* shown = window(id);
  if (!shown) return;
  shown->animateFrame(
      PinnedGeometry::expandedFrame(layout_, host_.screens.displays(), shown->frame(),
                                    shown->expandedFrameBeforeCollapse, displaySize),
      layout_.pinExpandAnimationDuration);
}

// The flag is stored first for windows opened later, then passed to the content of each open one.
// Content is one of two view types, and the cast that does not match gives null.
void PinnedImageController::setLocked(bool locked) {
  locked_ = locked;
  for (const auto& [id, window] : windows_) {
    if (auto* image = qobject_cast<PinnedImageView*>(window->content())) image->setLocked(locked);
    if (auto* item = qobject_cast<PinnedQuickPasteItemView*>(window->content()))
      item->setLocked(locked);
  }
}

// Tells the caller to stop, and shows the toast as it does so. Either lock is enough: the flag set
// here or the one the host reports at this moment.
bool PinnedImageController::refusedWhileLocked() const {
  if (!locked_ && !(host_.isLocked && host_.isLocked())) return false;
  if (host_.showLockedToast) host_.showLockedToast();
  return true;
}

// This application itself does not count as a target: if it is in front, there is none.
std::optional<RunningApplication> PinnedImageController::fallbackPasteTargetApplication() const {
  const std::optional<RunningApplication> front =
      host_.frontmostApplication ? host_.frontmostApplication() : std::nullopt;
  if (!front || front->bundleId() == host_.ownBundleId) return std::nullopt;
  return front;
}

void PinnedImageController::pastePinnedImage(const QImage& image, const QByteArray& pngData) {
  if (refusedWhileLocked()) return;
  // The bytes come first: the clipboard is replaced only when there is something to put on it.
  QByteArray bytes = pngData;
  // The PNG given at pinning is reused; the full picture, not the resampled one on display, is
  // encoded when there is none.
  if (bytes.isEmpty()) bytes = RasterImageEncoding::pngData(image).value_or(QByteArray());
  if (bytes.isEmpty() || !host_.pasteboard) {
    if (host_.beep) host_.beep();
    return;
  }
  PasteboardWriteItem item;
  item.png = bytes;
  const int changeCount = host_.pasteboard->write(item);
  // The host learns the change count of this write before the paste is started, so it can tell the
  // write from a copy made elsewhere.
  if (host_.onDidWriteOwnPasteboardContent) host_.onDidWriteOwnPasteboardContent(changeCount);
  std::optional<RunningApplication> target =
      host_.pasteTargetApplicationProvider ? host_.pasteTargetApplicationProvider() : std::nullopt;
  // The host's own choice of target goes first, then the frontmost application. The handler is
  // still called when both are missing, with an empty target.
  if (!target) target = fallbackPasteTargetApplication();
  if (host_.pasteCurrentClipboardHandler) host_.pasteCurrentClipboardHandler(target);
}

void PinnedImageController::downloadPinnedImage(const QImage& image,
                                                const PinnedImageDownloadPayload& payload,
                                                QWidget* asking) {
  if (refusedWhileLocked()) return;
  QByteArray bytes = payload.data;
  // The bytes are settled before the folder dialog, so nobody is asked for a folder when there is
  // nothing to save.
  if (bytes.isEmpty()) bytes = RasterImageEncoding::pngData(image).value_or(QByteArray());
  if (bytes.isEmpty()) {
    if (host_.beep) host_.beep();
    return;
  }
  const std::optional<QString> folder =
      host_.chooseDownloadFolder ? host_.chooseDownloadFolder(asking) : std::nullopt;
  // A dismissed dialog ends the download quietly, without the beep that marks a failure.
  if (!folder || folder->isEmpty()) return;
  const QString name =
      PinnedImageDownloadPlanner::suggestedFilename(payload.suggestedFilename, host_.clock.now());
  // The job carries copies of all it needs and does not touch the controller, since it may run on
  // a pool thread. The free name is looked for there too, right before the write.
  auto write = [folder = *folder, name, bytes] {
    const QDir dir(folder);
    // Never over an existing file: the first free " (n)" name.
    const QString free = PinnedImageDownloadPlanner::uniqueFilename(
        name, [](const QString& path) { return QFileInfo::exists(path); }, dir);
    return writeAtomically(dir.filePath(free), bytes);
  };
  // A successful download gives no sign here; a failed one beeps.
  auto landed = [beep = host_.beep](bool written) {
    if (!written && beep) beep();
  };
  if (!host_.pool) return landed(write());
  host_.pool->submit(std::move(write), this, std::move(landed), WorkPriority::Interactive);
}

} // namespace olvu
