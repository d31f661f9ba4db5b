#pragma once

#include "features/stack/stack_panel_drop.h"
#include "quickpaste/data/quick_paste_panel_chrome_appearance.h"
#include "store/clipboard_item_lookup.h"
#include "ui/animated_value.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QTimer;
class QVariantAnimation;

namespace olvu {

class Clock;
class HoverHint;
class StackPanelCommands;

// The stack panel's list: rows painted on demand (only those in view), the selection
// highlight, the hover delete button, clicks, handle drags with the drop placeholder and
// the scrolls the list's tokens ask for. Row frames come from its own layout, in the content's
// top-left space. GUI thread.
class StackListView final : public QAbstractScrollArea {
  Q_OBJECT
public:
  // A stored image item's thumbnail; a memory hit answers before the call returns.
  using ThumbnailSource = std::function<void(const StoredClipboardItem& item, QObject* context,
                                             std::function<void(const QImage&)> done)>;

  static constexpr int kSpacing = 10;
  static constexpr int kHandleWidth = 24;
  static constexpr int kHandleHeight = 34;
  static constexpr int kDragThreshold = 3;
  static constexpr int kPlaceholderHeight = 42;
  static constexpr QSize kThumbnailSize{46, 34};

  StackListView(StackPanelCommands& commands, ThumbnailSource thumbnails, Clock& clock,
                QWidget* parent = nullptr);
  ~StackListView() override;

  void setChrome(const QuickPastePanelChromeAppearance& chrome);
  // Rows mask the sensitive spans of their text while on, as the cards do (on at first).
  void setSensitiveContentMasking(bool enabled);
  // Arrow keys held down scroll without animation.
  void setKeyRepeating(bool repeating) { keyRepeating_ = repeating; }

  const QList<StackPanelListEntry>& entries() const { return entries_; }
  const std::optional<StackPanelDrag>& drag() const { return drag_; }
  // A row's frame in the content's space, none for a row not laid out.
  std::optional<QRectF> rowFrame(const QUuid& id) const;
  // The row's thumbnail as shown now (null: the placeholder glyph).
  QImage shownThumbnail(const QUuid& id) const { return thumbnails_.value(id); }
  // The row's preview lines as drawn.
  QStringList rowText(const QUuid& id) const;
  // Handle drags as the pointer makes them, in viewport coordinates.
  void beginHandleDrag(const QUuid& id, const QPointF& point);
  void handleHandleDrag(const QPointF& point);
  void finishHandleDrag();
  // The handle's and content's rectangles of a row, in viewport coordinates.
  QRect handleRect(const QUuid& id) const;
  QRect contentRect(const QUuid& id) const;
  void scrollToSelected(bool animated);
  void scrollToLatest();
  // The hover delete button of a row, in viewport coordinates.
  QRect deleteButtonRect(const QUuid& id) const;
  // The selection highlight where it is drawn now, in viewport coordinates (it glides from
  // row to row); empty without a selected row.
  QRectF selectionHighlightFrame() const;
  HoverHint& hoverHint() const { return *hoverHint_; }
  // The panel was hidden: the rows' own thumbnail copies go (the thumbnail store keeps its
  // cache) and the highlight starts afresh at the next showing.
  void releaseHidden();

Q_SIGNALS:
  // A drag ended (moved or not); tests count these.
  void dragFinished();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  struct Slot {
    StackPanelListEntry entry;
    int top = 0;
    int height = 0;
  };

  void relayout();
  int rowHeight(const StoredClipboardItem& item) const;
  std::optional<int> slotAt(const QPoint& viewportPoint) const;
  QPointF contentPoint(const QPointF& viewportPoint) const;
  QRect deleteButtonRect(const Slot& slot) const;
  void paintRow(QPainter& painter, const Slot& slot, const StoredClipboardItem& item,
                int stackIndex);
  void paintThumbnail(QPainter& painter, const QRectF& card, const StoredClipboardItem& item,
                      const QColor& iconColor);
  void paintTextLines(QPainter& painter, const QRectF& card, const StoredClipboardItem& item,
                      const QColor& foreground);
  void paintPlaceholder(QPainter& painter, const QRect& rect);
  void ensureThumbnail(const StoredClipboardItem& item);
  void dropThumbnailsOutOfView();
  void animateScrollTo(int value, bool animated);
  // Moves the highlight to the selected row, gliding on a spring when it changes rows.
  void followSelection(bool animated);
  void refreshHoverHint(const QPoint& viewportPoint);
  void press(QMouseEvent* event, int clickCount);

  StackPanelCommands& commands_;
  ThumbnailSource thumbnailSource_;
  QuickPastePanelChromeAppearance chrome_;
  QFont textFont_;
  QList<StackPanelListEntry> entries_;
  std::vector<Slot> slots_;
  QHash<QUuid, StoredClipboardItem> items_;
  QHash<QUuid, int> indexes_;
  QHash<QUuid, QStringList> lines_;
  QHash<QUuid, QRectF> rowFrames_;
  QHash<QUuid, QImage> thumbnails_;
  QSet<QUuid> requested_;
  std::optional<StackPanelDrag> drag_;
  int contentHeight_ = 0;
  std::optional<QUuid> hovered_;
  // The press on a row's handle that may become a drag.
  std::optional<QUuid> pressedHandle_;
  QPointF pressPoint_;
  // Click counting of our own: a third quick click counts as a double click too.
  std::optional<QUuid> lastClicked_;
  quint64 lastClickTime_ = 0;
  int clickCount_ = 0;
  bool keyRepeating_ = false;
  bool maskingEnabled_ = true;
  QVariantAnimation* scrollAnimation_ = nullptr;
  Clock& clock_;
  HoverHint* hoverHint_ = nullptr;
  // The highlight's top and height in the content's space, and the row it heads for.
  AnimatedValue highlightTop_;
  AnimatedValue highlightHeight_;
  std::optional<QUuid> highlightedID_;
  QTimer* highlightFrames_ = nullptr;
};

} // namespace olvu
