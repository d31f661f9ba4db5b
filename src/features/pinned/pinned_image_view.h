#pragma once

#include "features/pinned/pinned_image_layout.h"
#include "features/pinned/pinned_image_metadata.h"
#include "features/pinned/pinned_resize_rules.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPainterPath;
class QWindow;

namespace olvu {

class Clock;
class HoverHint;
class PinnedFrameUpdates;
class PinnedWindow;
class Screens;
class Timer;

// What a pinned image view reports; the controller acts on it.
struct PinnedImageViewActions {
  std::function<void()> onPaste;
  std::function<void()> onDownload;
  std::function<void()> onCollapse;
  std::function<void()> onExpand;
  std::function<void()> onDelete;
  // A source text in the interface language.
  std::function<QString(const QString&)> localized;
};

// The content of a pinned image window. Expanded: the picture with its shadow, the size
// badge, collapse, download and close buttons and the resize handle, each with a hint after
// a second's rest. Collapsed: a 54 pt disc with a glow that can be dragged, double-clicked
// open and pasted or closed from its menu. The view never places its window itself except
// while its handle resizes it; it asks the controller. GUI thread.
class PinnedImageView final : public QWidget {
  Q_OBJECT
public:
  enum class State { Expanded, Collapsing, Collapsed };
  enum class Control { None, Collapse, Download, Close, ResizeHandle, Image };

  PinnedImageView(const QImage& image, const PinnedImageMetadata& metadata,
                  const QSizeF& displaySize, const PinnedImageLayout& layout,
                  bool preservesInitialImageDisplaySize, Screens& screens, Clock& clock,
                  PinnedImageViewActions actions, QWidget* parent = nullptr);
  ~PinnedImageView() override;

  State state() const { return state_; }
  double collapseProgress() const;
  // The collapse button's sequence: the disc shrinks with the window, then the ball shows.
  void collapse();
  // The ball's double click: expanded at once, the window grows after.
  void expand();
  // While locked the picture is covered.
  void setLocked(bool locked);

  // The smallest size the view lays out for in its state.
  QSizeF minimumContentSize() const;
  // Where things are in an offered size (widget coordinates, y down).
  QRectF imageRect() const;
  QRectF badgeRect() const;
  QRectF controlRect(Control control) const;
  Control controlAt(const QPointF& point) const;
  QString badgeText() const { return metadata_.displayText(); }
  // The hint the pointer waits for over a control (tests read it).
  HoverHint& hoverHint() const { return *hint_; }

  // Starts the window manager's move; tests replace it.
  using MoveStarter = std::function<bool(QWindow&)>;
  void setMoveStarter(MoveStarter starter) { startMove_ = std::move(starter); }
  // The ball's menu; tests replace it to choose an entry.
  using MenuPresenter = std::function<void(const QPoint& global, const QList<QString>& titles,
                                           std::function<void(int)> chosen)>;
  void setMenuPresenter(MenuPresenter presenter) { presentMenu_ = std::move(presenter); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void paintExpanded(QPainter& painter);
  void paintCollapsing(QPainter& painter, double progress);
  void paintCollapsed(QPainter& painter);
  void paintChrome(QPainter& painter, const QPainterPath& shape);
  void paintButton(QPainter& painter, const QRectF& rect, const QString& symbol, double glyph);
  void paintLockCover(QPainter& painter, const QPainterPath& shape);
  void showBallMenu(const QPoint& global);
  // A source text in the interface language.
  QString text(const char* source) const;
  void updateCursorAndHint(const QPointF& point);
  void publishShape();
  void tick();
  PinnedWindow* pinnedWindow() const;
  QPointF globalPointer(const QPointF& qtGlobal) const;
  QRectF ballRect() const;
  // Runs `action` after the current event, unless the view is gone by then.
  void later(std::function<void()> action);

  QImage image_;
  PinnedImageMetadata metadata_;
  QSizeF displaySize_;
  PinnedImageLayout layout_;
  bool preserves_;
  Screens& screens_;
  Clock& clock_;
  PinnedImageViewActions actions_;
  State state_ = State::Expanded;
  std::chrono::milliseconds collapseStart_{0};
  std::unique_ptr<Timer> ticker_;
  bool locked_ = false;
  HoverHint* hint_ = nullptr;
  QPixmap glow_;
  MoveStarter startMove_;
  MenuPresenter presentMenu_;
  // A press waiting to become a window move once the pointer travels.
  std::optional<QPoint> pressAt_;
  // The resize handle's drag.
  struct Resize {
    QRectF startFrame;
    QPointF startMouse;
    std::optional<PinnedResizeMode> locked;
  };
  std::optional<Resize> resize_;
  std::unique_ptr<PinnedFrameUpdates> updates_;
  Control pressedControl_ = Control::None;
};

} // namespace olvu
