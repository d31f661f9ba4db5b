/*
 * Paints the stack's rows in a scroll area and turns mouse input into panel commands. Layout
 * converts the list and the drag in progress into slots in content coordinates; painting and hit
 * testing read them and apply the scroll bar's value to get to viewport coordinates. Changes to
 * the list come back as signals that lay out again, move the highlight or scroll. Wrapped text and
 * thumbnails are cached by item id, so whatever changes their source has to clear them. Positions
 * of a drag and the highlight are kept apart from the rows and combined with them when painting or
 * laying out.
 */
#include "features/stack/stack_list_view.h"

#include "features/stack/stack_panel_colors.h"
#include "features/stack/stack_panel_commands.h"
#include "features/stack/stack_row_text.h"
#include "foundation/app_localization.h"
#include "ui/easing.h"
#include "ui/hover_hint.h"
#include "ui/symbol_icon.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace olvu {
namespace {

constexpr int kRowRadius = 12;
constexpr int kTextPadding = 8;
constexpr int kImagePadding = 6;
constexpr int kContentInset = 12;
constexpr int kDeleteSize = 24;
constexpr int kScrollMillis = 180;
// The selection highlight's spring and the repaint rate while it moves.
constexpr double kHighlightResponse = 0.24;
constexpr double kHighlightDamping = 0.86;
constexpr int kFrameMillis = 16;

QColor withAlpha(const QColor& color, double opacity) {
  return stackColorAt(color, opacity);
}

QColor white(double opacity) {
  return withAlpha(QColor(Qt::white), opacity);
}

QLinearGradient diagonal(const QRectF& rect, const QColor& from, const QColor& to) {
  QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  return gradient;
}

// Centres the symbol in the box at its logical size. The source rectangle covers all the pixmap's
// pixels, so a pixmap made denser for a high-DPI screen still fills only `size`.
void drawSymbol(QPainter& painter, const QString& name, const QRectF& box, QSize size,
                const QColor& color) {
  const QPixmap pixmap =
      SymbolIcon::pixmap(name, size, color, painter.device()->devicePixelRatioF());
  const QPointF at(box.center().x() - size.width() / 2.0, box.center().y() - size.height() / 2.0);
  painter.drawPixmap(QRectF(at, QSizeF(size)), pixmap, QRectF(pixmap.rect()));
}

} // namespace

StackListView::StackListView(StackPanelCommands& commands, ThumbnailSource thumbnails, Clock& clock,
                             QWidget* parent)
    : QAbstractScrollArea(parent), commands_(commands), thumbnailSource_(std::move(thumbnails)),
      chrome_(QuickPastePanelChromeAppearance::manual({})), clock_(clock) {
  hoverHint_ = new HoverHint(*viewport(), clock_, this);
  highlightFrames_ = new QTimer(this);
  highlightFrames_->setInterval(kFrameMillis);
  // The repaint after stop() is wanted: it draws the highlight at its resting place. Only the top
  // is asked whether it still runs, because followSelection starts top and height together with
  // the same spring.
  connect(highlightFrames_, &QTimer::timeout, this, [this] {
    if (!highlightTop_.isRunning(clock_.monotonic())) highlightFrames_->stop();
    viewport()->update();
  });
  setFrameShape(QFrame::NoFrame);
  setAttribute(Qt::WA_TranslucentBackground);
  viewport()->setAutoFillBackground(false);
  // Without tracking, Qt sends move events only while a button is down, and neither the delete
  // button nor its hint would appear on hover.
  viewport()->setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  textFont_ = font();
  textFont_.setPixelSize(13);
  scrollAnimation_ = new QVariantAnimation(this);
  scrollAnimation_->setDuration(kScrollMillis);
  scrollAnimation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(scrollAnimation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });

  StackList& list = commands_.list();
  connect(&list, &StackList::itemsChanged, this, [this] {
    // A dragged item can leave the list before the button is released. Its drag has to end before
    // relayout, which would otherwise still open a gap for it.
    if (drag_ && !commands_.list().ids().contains(drag_->draggedID)) drag_.reset();
    // An item may keep its id and get new text, so the wrapped lines cannot be carried over.
    lines_.clear();
    relayout();
  });
  connect(&list, &StackList::selectedIndexChanged, this, [this] { followSelection(true); });
  connect(&list, &StackList::autoScrollTokenChanged, this, [this] { scrollToLatest(); });
  connect(&list, &StackList::selectionAutoScrollTokenChanged, this,
          [this] { scrollToSelected(true); });
  // Applies the initial chrome once, so the scroll bar has its style before the first paint.
  setChrome(chrome_);
  relayout();
}

StackListView::~StackListView() = default;

void StackListView::setSensitiveContentMasking(bool enabled) {
  if (maskingEnabled_ == enabled) return;
  maskingEnabled_ = enabled;
  // The cached lines were made from the masked or unmasked text. The other form may wrap to a
  // different number of lines, so the heights are computed again too.
  lines_.clear();
  relayout();
}

void StackListView::setChrome(const QuickPastePanelChromeAppearance& chrome) {
  // An empty style sheet marks the first call, when the old and new thumb colours can be equal
  // although nothing has been applied yet.
  const bool first = verticalScrollBar()->styleSheet().isEmpty();
  const QColor oldThumb = withAlpha(chrome_.searchFieldForegroundColor, 0.34);
  chrome_ = chrome;
  // The style's own bar draws a light handle on a darker groove: on the glass the groove reads
  // as the thumb, upside down. The thumb is the one dark mark on a clear track instead.
  const QColor thumb = withAlpha(chrome_.searchFieldForegroundColor, 0.34);
  // Setting a style sheet makes Qt polish the bar again, so it is done only when the thumb's
  // colour really changes.
  if (first || thumb != oldThumb)
    verticalScrollBar()->setStyleSheet(
        QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 0; }"
            " QScrollBar::handle:vertical { background: rgba(%1,%2,%3,%4); border-radius: 3px;"
            " min-height: 28px; margin: 0 1px; }"
            " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0;"
            " border: none; background: none; }"
            " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(thumb.red())
            .arg(thumb.green())
            .arg(thumb.blue())
            .arg(thumb.alpha()));
  viewport()->update();
}

std::optional<QRectF> StackListView::rowFrame(const QUuid& id) const {
  const auto found = rowFrames_.constFind(id);
  if (found == rowFrames_.constEnd()) return std::nullopt;
  return *found;
}

// Gives the lines as last wrapped by rowHeight; empty for an image row or an id that has not been
// laid out.
QStringList StackListView::rowText(const QUuid& id) const {
  return lines_.value(id);
}

int StackListView::rowHeight(const StoredClipboardItem& item) const {
  if (item->contentType() == ClipboardContentType::Image)
    return std::max(kHandleHeight, kThumbnailSize.height() + 2 * kImagePadding);
  // The width left for text beside the handle and inside the card's insets. The floor of 40 keeps
  // it positive while the viewport is still very narrow.
  const int width = std::max(viewport()->width() - kHandleWidth - kSpacing - 2 * kContentInset, 40);
  const QString text = stackRowDisplayText(
      item->plainText, maskingEnabled_, AppLocalization::currentString(QStringLiteral("(空内容)")));
  // Fills the cache from a const method; paintTextLines reads these lines later and does not wrap
  // by itself. The key is the id alone, so a change of width, text or masking must clear lines_
  // before this runs, or the old wrapping is used again.
  auto& lines = const_cast<StackListView*>(this)->lines_[item->id];
  if (lines.isEmpty()) lines = stackRowTextLines(text, textFont_, width);
  const int lineHeight = QFontMetrics(textFont_).lineSpacing();
  // Three lines with a spacing of 16 need 3 * 16 + 2 * 8 = 64 pixels; a short text still gets the
  // height of the handle.
  return std::max(kHandleHeight, static_cast<int>(lines.size()) * lineHeight + 2 * kTextPadding);
}

// Rebuilds the lookups, then the entries, then the slots from top to bottom. The order matters:
// heights need the items, and the highlight at the end needs the finished frames. It must run
// after each change to the list, the drag, the width or the cached text.
void StackListView::relayout() {
  const StackList& list = commands_.list();
  items_.clear();
  indexes_.clear();
  int index = 0;
  for (const StoredClipboardItem& item : list.items()) {
    items_.insert(item->id, item);
    indexes_.insert(item->id, index++);
  }
  entries_ = makeListEntries(list.ids(), drag_);
  if (list.ids().isEmpty() && drag_) entries_ = {StackPanelListEntry::placeholder(0)};
  slots_.clear();
  slots_.reserve(static_cast<size_t>(entries_.size()));
  int top = 2;
  for (const StackPanelListEntry& entry : std::as_const(entries_)) {
    int height = kPlaceholderHeight;
    if (entry.kind == StackPanelListEntry::Kind::Item) {
      const auto item = items_.constFind(entry.itemID);
      // An id without an item gets no slot. Together with the drag's placeholder this means a
      // slot's position is not a row number, which is why indexes_ is kept separately.
      if (item == items_.constEnd()) continue;
      height = rowHeight(*item);
      // Frames are in content coordinates and do not change with scrolling.
      rowFrames_.insert(entry.itemID, QRectF(0, top, viewport()->width(), height));
    }
    slots_.push_back({entry, top, height});
    top += height + kSpacing;
  }
  // Takes back the spacing added after the last slot and leaves 2 pixels below as above. Two rows
  // of 50 with a spacing of 8 end the loop at 118, which gives 112.
  contentHeight_ = slots_.empty() ? 0 : top - kSpacing + 2;
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
  // The selected row may have moved or changed its height although the selection itself is the
  // same.
  followSelection(true);
  viewport()->update();
}

void StackListView::followSelection(bool animated) {
  const std::optional<QUuid> id = commands_.list().selectedID();
  const std::optional<QRectF> frame = id ? rowFrame(*id) : std::nullopt;
  // Without a row to mark, the old highlight is forgotten, so the next one appears in place and
  // does not glide in from a stale position.
  if (!frame) {
    highlightedID_.reset();
    viewport()->update();
    return;
  }
  const std::chrono::milliseconds now = clock_.monotonic();
  // Glides when another row becomes selected, or when a glide under way gets a new target. A
  // resting highlight whose own row was shifted by a layout is put in place at once and stays with
  // its card.
  const bool glide =
      animated && highlightedID_ && (*highlightedID_ != *id || highlightTop_.isRunning(now));
  if (glide) {
    const Easing spring = Easing::spring(kHighlightResponse, kHighlightDamping);
    highlightTop_.animate(frame->top(), spring, now);
    highlightHeight_.animate(frame->height(), spring, now);
    // The timer stops itself in its timeout handler once the movement is over.
    highlightFrames_->start();
  } else {
    highlightTop_.set(frame->top());
    highlightHeight_.set(frame->height());
  }
  highlightedID_ = id;
  viewport()->update();
}

// The highlight's current place in viewport coordinates, with the same half-pixel inset as the
// card in paintRow so that the two outlines meet at rest. Empty when no row is highlighted.
QRectF StackListView::selectionHighlightFrame() const {
  if (!highlightedID_) return {};
  const std::chrono::milliseconds now = clock_.monotonic();
  return {kHandleWidth + kSpacing + 0.5,
          highlightTop_.valueAt(now) - verticalScrollBar()->value() + 0.5,
          viewport()->width() - kHandleWidth - kSpacing - 1.0, highlightHeight_.valueAt(now) - 1};
}

// Drops what is only of use while the rows are seen. Clearing requested_ also makes thumbnails
// that arrive late be ignored, and clearing highlightedID_ makes the next highlight appear without
// a glide.
void StackListView::releaseHidden() {
  thumbnails_.clear();
  requested_.clear();
  highlightedID_.reset();
  hovered_.reset();
  hoverHint_->leave();
}

std::optional<int> StackListView::slotAt(const QPoint& viewportPoint) const {
  const int y = viewportPoint.y() + verticalScrollBar()->value();
  // Needs slots_ sorted by top, which relayout ensures. The slot before the first one starting
  // below y is the only candidate. With slots at 2 and 60, each 50 high, y = 55 finds the first
  // but lies past its end at 52, so the gap between rows gives none.
  const auto found = std::upper_bound(slots_.begin(), slots_.end(), y,
                                      [](int value, const Slot& slot) { return value < slot.top; });
  if (found == slots_.begin()) return std::nullopt;
  const auto slot = std::prev(found);
  if (y >= slot->top + slot->height) return std::nullopt;
  return static_cast<int>(slot - slots_.begin());
}

QPointF StackListView::contentPoint(const QPointF& viewportPoint) const {
  return viewportPoint + QPointF(0, verticalScrollBar()->value());
}

// The handle is centred on the row's height, in viewport coordinates. An unknown id gives an empty
// rectangle, which contains no point, so hit tests simply fail.
QRect StackListView::handleRect(const QUuid& id) const {
  const auto frame = rowFrame(id);
  if (!frame) return {};
  const int top =
      static_cast<int>(frame->center().y()) - kHandleHeight / 2 - verticalScrollBar()->value();
  return {0, top, kHandleWidth, kHandleHeight};
}

QRect StackListView::contentRect(const QUuid& id) const {
  const auto frame = rowFrame(id);
  if (!frame) return {};
  const int left = kHandleWidth + kSpacing;
  return {left, static_cast<int>(frame->top()) - verticalScrollBar()->value(),
          viewport()->width() - left, static_cast<int>(frame->height())};
}

QRect StackListView::deleteButtonRect(const QUuid& id) const {
  for (const Slot& slot : slots_)
    if (slot.entry.kind == StackPanelListEntry::Kind::Item && slot.entry.itemID == id)
      return deleteButtonRect(slot);
  return {};
}

QRect StackListView::deleteButtonRect(const Slot& slot) const {
  const int top = slot.top - verticalScrollBar()->value() + (slot.height - kDeleteSize) / 2;
  // In a viewport 300 wide the button spans 268 to 292, leaving 8 pixels at the right.
  return {viewport()->width() - 8 - kDeleteSize, top, kDeleteSize, kDeleteSize};
}

void StackListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The lines were wrapped for the old width.
  lines_.clear();
  relayout();
}

void StackListView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  // The list comes back filled afresh with its first row selected; the offset it was left at
  // may hide that row, which a lone Ctrl would paste unseen.
  scrollToSelected(false);
}

void StackListView::scrollContentsBy(int, int) {
  // The hint belongs to a button that has just moved away from under it.
  hoverHint_->leave();
  // No pixels are shifted here: painting reads the scroll bar's value, so a repaint is all that
  // scrolling takes.
  viewport()->update();
}

void StackListView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  const int scroll = verticalScrollBar()->value();
  const int bottom = scroll + viewport()->height();
  auto first = std::upper_bound(slots_.begin(), slots_.end(), scroll,
                                [](int value, const Slot& slot) { return value < slot.top; });
  // The search finds the first slot that starts below the upper edge; the one before it may still
  // reach into view.
  if (first != slots_.begin()) --first;
  for (auto slot = first; slot != slots_.end() && slot->top < bottom; ++slot) {
    if (slot->top + slot->height < scroll) continue;
    if (slot->entry.kind == StackPanelListEntry::Kind::Placeholder) {
      paintPlaceholder(painter, QRect(0, slot->top - scroll, viewport()->width(), slot->height));
      continue;
    }
    // The subscript adds no empty entry, because relayout gives an Item slot only to an id found
    // in items_.
    const StoredClipboardItem& item = items_[slot->entry.itemID];
    paintRow(painter, *slot, item, indexes_.value(item->id, 0));
  }
  dropThumbnailsOutOfView();
}

// `stackIndex` is the row's index in the list, not among the slots, since a placeholder above
// would shift the latter by one and mark the wrong row as selected.
void StackListView::paintRow(QPainter& painter, const Slot& slot, const StoredClipboardItem& item,
                             int stackIndex) {
  const bool dragged = drag_ && drag_->draggedID == item->id;
  const bool selected = commands_.list().selectedIndex() == stackIndex;
  const bool dark = chrome_.usesDarkPanelTheme;
  const QColor foreground = chrome_.searchFieldForegroundColor;
  painter.save();
  // Applies to everything painted until restore(), on top of the weaker colours chosen for a
  // dragged row's handle.
  painter.setOpacity(dragged ? 0.28 : 1.0);
  const int top = slot.top - verticalScrollBar()->value();

  const QRectF handle(0.5, top + (slot.height - kHandleHeight) / 2.0 + 0.5, kHandleWidth - 1,
                      kHandleHeight - 1);
  painter.setPen(QPen(white(dragged ? (dark ? 0.07 : 0.08) : 0.12), 0.8));
  painter.setBrush(white(dragged ? (dark ? 0.035 : 0.04) : (dark ? 0.075 : 0.08)));
  painter.drawRoundedRect(handle, 6, 6);
  drawSymbol(painter, QStringLiteral("line.3.horizontal"), handle, QSize(12, 10),
             withAlpha(foreground, 0.94 * 0.54 * (dragged ? 0.46 : 0.7)));

  const QRectF card(kHandleWidth + kSpacing + 0.5, top + 0.5,
                    viewport()->width() - kHandleWidth - kSpacing - 1, slot.height - 1);
  painter.setBrush(diagonal(card, white(0.10), white(0.05)));
  painter.setPen(
      QPen(QBrush(diagonal(card, white(dark ? 0.13 : 0.16), white(dark ? 0.07 : 0.08))), 0.7));
  painter.drawRoundedRect(card, kRowRadius, kRowRadius);
  // The row selected now paints the highlight, wherever the glide has got to. Rows painted after
  // this one draw over the part that still crosses them.
  if (selected) {
    // One highlight shared by the rows: it glides from the row selected before.
    const QRectF glide = selectionHighlightFrame();
    // Falls back to the row's own card when there is no highlight frame to use.
    const QRectF highlight = glide.isEmpty() ? card : glide;
    const QColor accent = chrome_.accentColor;
    painter.setBrush(diagonal(highlight, white(0.22), withAlpha(accent, 0.08)));
    painter.setPen(
        QPen(QBrush(diagonal(highlight, withAlpha(accent, 0.84), withAlpha(accent, 0.62))), 1.2));
    painter.drawRoundedRect(highlight.adjusted(0.1, 0.1, -0.1, -0.1), kRowRadius, kRowRadius);
  }

  const QColor iconColor =
      selected ? withAlpha(chrome_.accentColor, 0.86) : withAlpha(foreground, 0.94 * 0.54);
  if (item->contentType() == ClipboardContentType::Image)
    paintThumbnail(painter, card, item, iconColor);
  else
    paintTextLines(painter, card, item, foreground);

  // Painted last so that it lies over the row's content. An empty hovered_ equals no id, so
  // without a hover no row shows the button.
  if (hovered_ == item->id && !dragged) {
    const QRectF button = deleteButtonRect(slot);
    painter.setPen(QPen(white(dark ? 0.16 : 0.56), 0.8));
    painter.setBrush(white(dark ? 0.1 : 0.7));
    painter.drawEllipse(button.adjusted(0.4, 0.4, -0.4, -0.4));
    drawSymbol(painter, QStringLiteral("trash"), button, QSize(12, 12),
               withAlpha(foreground, 0.94 * 0.68));
  }
  painter.restore();
}

// An image row's thumbnail (a picture symbol until it is made), left in the card.
void StackListView::paintThumbnail(QPainter& painter, const QRectF& card,
                                   const StoredClipboardItem& item, const QColor& iconColor) {
  // Asking from the paint code means that only rows that come into view have a thumbnail made.
  ensureThumbnail(item);
  const QRectF box(card.left() + kContentInset - 0.5,
                   card.center().y() - kThumbnailSize.height() / 2.0, kThumbnailSize.width(),
                   kThumbnailSize.height());
  QPainterPath clip;
  clip.addRoundedRect(box, 7, 7);
  painter.setPen(Qt::NoPen);
  painter.setBrush(white(0.1));
  painter.drawPath(clip);
  const QImage image = thumbnails_.value(item->id);
  if (!image.isNull()) {
    painter.save();
    painter.setClipPath(clip);
    // Fills the box and lets the clip cut the excess: a 400 by 200 image in a 40 by 40 box becomes
    // 80 by 40, with 20 pixels lost at each side.
    const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - scaled.width() / 2,
                        box.center().y() - scaled.height() / 2, scaled.width(), scaled.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
  } else {
    drawSymbol(painter, QStringLiteral("picture"), box, QSize(16, 15), withAlpha(iconColor, 0.74));
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(white(0.18), 0.8));
  painter.drawRoundedRect(box.adjusted(0.4, 0.4, -0.4, -0.4), 7, 7);
}

// A text row's lines, centred on the card.
void StackListView::paintTextLines(QPainter& painter, const QRectF& card,
                                   const StoredClipboardItem& item, const QColor& foreground) {
  painter.setFont(textFont_);
  painter.setPen(withAlpha(foreground, 0.94));
  // These are the lines rowHeight measured, so the text fits the height the slot was given.
  const QStringList lines = lines_.value(item->id);
  const int lineHeight = QFontMetrics(textFont_).lineSpacing();
  // Three lines with a spacing of 16 around a centre at 40 start at 40 - 24 = 16.
  const int textTop =
      static_cast<int>(card.center().y()) - static_cast<int>(lines.size()) * lineHeight / 2;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QRectF lineRect(card.left() + kContentInset, textTop + i * lineHeight,
                          card.width() - 2 * kContentInset, lineHeight);
    painter.drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
  }
}

void StackListView::paintPlaceholder(QPainter& painter, const QRect& rect) {
  painter.save();
  const QRectF card(kHandleWidth + kSpacing + 0.5,
                    rect.center().y() - kPlaceholderHeight / 2.0 + 0.5,
                    rect.width() - kHandleWidth - kSpacing - 1, kPlaceholderHeight - 1);
  QPen dashed(withAlpha(chrome_.accentColor, 0.72), 1.0);
  // Qt counts dashes in pen widths; with a width of 1 that is 6 pixels drawn and 4 left out.
  dashed.setDashPattern({6, 4});
  painter.setPen(dashed);
  painter.setBrush(white(0.035));
  painter.drawRoundedRect(card, 7, 7);
  QFont font = textFont_;
  font.setPixelSize(11);
  painter.setFont(font);
  painter.setPen(withAlpha(chrome_.searchFieldForegroundColor, 0.48));
  painter.drawText(card, Qt::AlignCenter,
                   AppLocalization::currentString(QStringLiteral("放在这里")));
  painter.restore();
}

void StackListView::ensureThumbnail(const StoredClipboardItem& item) {
  // An id stays in requested_ even when the source returns a null image, so a failed thumbnail is
  // not asked for again at each repaint, only after the row has left the view and come back.
  if (!thumbnailSource_ || thumbnails_.contains(item->id) || requested_.contains(item->id)) return;
  // Recorded before the call: a source that answers at once would otherwise find its id missing
  // and have its image dropped.
  requested_.insert(item->id);
  // The callback may run after `item` is gone, so it captures a copy of the id.
  const QUuid id = item->id;
  thumbnailSource_(item, this, [this, id](const QImage& image) {
    // A row that left the view meanwhile (or now shows another item) drops the result.
    if (image.isNull() || !requested_.contains(id)) return;
    thumbnails_.insert(id, image);
    viewport()->update();
  });
}

// Bounds the memory held for images. The test for visible slots matches the one in paintEvent, so
// a row just painted keeps both its image and its pending request.
void StackListView::dropThumbnailsOutOfView() {
  const int scroll = verticalScrollBar()->value();
  const int bottom = scroll + viewport()->height();
  QSet<QUuid> visible;
  for (const Slot& slot : slots_)
    if (slot.top < bottom && slot.top + slot.height >= scroll) visible.insert(slot.entry.itemID);
  thumbnails_.removeIf(
      [&](QHash<QUuid, QImage>::iterator it) { return !visible.contains(it.key()); });
  // Forgetting the request lets the row ask again when it returns.
  requested_.removeIf([&](const QUuid& id) { return !visible.contains(id); });
}

void StackListView::animateScrollTo(int value, bool animated) {
  value = std::clamp(value, 0, verticalScrollBar()->maximum());
  // A running animation would overwrite a value set directly at its next step, so it is stopped in
  // both cases.
  scrollAnimation_->stop();
  if (!animated) {
    verticalScrollBar()->setValue(value);
    return;
  }
  scrollAnimation_->setStartValue(verticalScrollBar()->value());
  scrollAnimation_->setEndValue(value);
  scrollAnimation_->start();
}

// Aims at the middle of the viewport: a row centred at 530 in a viewport 400 high gives 330, and
// animateScrollTo clamps rows near either end. While keyRepeating_ is set the view jumps, since
// quick steps would keep restarting the 180 ms animation.
void StackListView::scrollToSelected(bool animated) {
  const StackList& list = commands_.list();
  const int index = list.selectedIndex();
  if (index < 0 || index >= list.ids().size()) return;
  const auto frame = rowFrame(list.ids()[index]);
  if (!frame) return;
  animateScrollTo(static_cast<int>(frame->center().y()) - viewport()->height() / 2,
                  animated && !keyRepeating_);
}

void StackListView::scrollToLatest() {
  const StackList& list = commands_.list();
  if (list.ids().isEmpty()) return;
  const auto frame = rowFrame(list.ids().back());
  if (!frame) return;
  // The 2 pixels are relayout's lower margin. A last row ending at 700 in a viewport 400 high
  // gives 302, the end of the scroll range when no placeholder follows.
  animateScrollTo(static_cast<int>(frame->bottom()) + 2 - viewport()->height(), true);
}

// Selects the row, then finds the drop position from the frames as they are and lays out with the
// placeholder in. That layout can move the rows under the pointer, so the position is worked out
// once more at the end.
void StackListView::beginHandleDrag(const QUuid& id, const QPointF& point) {
  const StackList& list = commands_.list();
  const qsizetype index = list.ids().indexOf(id);
  if (index >= 0) commands_.select(static_cast<int>(index));
  drag_ = StackPanelDrag{
      id, index >= 0 ? std::optional<int>(static_cast<int>(index)) : std::nullopt, std::nullopt};
  drag_->dropInsertionIndex = drag_->insertionIndex(contentPoint(point), list.ids(), rowFrames_);
  relayout();
  handleHandleDrag(point);
}

void StackListView::handleHandleDrag(const QPointF& point) {
  if (!drag_) return;
  const std::optional<int> index =
      drag_->insertionIndex(contentPoint(point), commands_.list().ids(), rowFrames_);
  // Moves within the same gap need no new layout; only a changed drop position shifts the
  // placeholder.
  if (index == drag_->dropInsertionIndex) return;
  drag_->dropInsertionIndex = index;
  relayout();
}

void StackListView::finishHandleDrag() {
  if (!drag_) return;
  const StackPanelDrag drag = *drag_;
  // Cleared before the move, so that a layout set off by the list's change no longer shows a
  // placeholder or a faded row. The copy keeps the values still needed.
  drag_.reset();
  if (drag.dropInsertionIndex) commands_.move(drag.draggedID, *drag.dropInsertionIndex);
  // Also needed when nothing was moved, to close the gap.
  relayout();
  Q_EMIT dragFinished();
}

// Tries the delete button, then the handle, then the rest of the card. The button comes first
// because it lies inside the card and a press on it must not select the row.
void StackListView::press(QMouseEvent* event, int clickCount) {
  if (event->button() != Qt::LeftButton) return;
  const std::optional<int> slotIndex = slotAt(event->position().toPoint());
  if (!slotIndex) return;
  const Slot& slot = slots_[static_cast<size_t>(*slotIndex)];
  if (slot.entry.kind != StackPanelListEntry::Kind::Item) return;
  // A copy, since a command that edits the list leads to relayout, which refills slots_ and makes
  // `slot` invalid.
  const QUuid id = slot.entry.itemID;
  // The button is painted only on the hovered row, so a press at that spot on another row counts
  // as a press on the card.
  if (hovered_ == id && deleteButtonRect(slot).contains(event->position().toPoint())) {
    const auto item = items_.constFind(id);
    hoverHint_->leave();
    if (item != items_.constEnd()) commands_.remove(id);
    return;
  }
  if (handleRect(id).contains(event->position().toPoint())) {
    // Only noted here; the drag, and with it the selection of the row, starts in mouseMoveEvent
    // once the pointer has gone far enough.
    pressedHandle_ = id;
    pressPoint_ = event->position();
    return;
  }
  if (!contentRect(id).contains(event->position().toPoint())) return;
  const int index = indexes_.value(id, 0);
  // Selecting comes first because pasteSelected works on the selected row.
  commands_.select(index);
  if (clickCount >= 2) commands_.pasteSelected(PasteFormat::PlainText);
}

void StackListView::mousePressEvent(QMouseEvent* event) {
  const std::optional<int> slotIndex = slotAt(event->position().toPoint());
  const std::optional<QUuid> id =
      slotIndex ? std::optional(slots_[static_cast<size_t>(*slotIndex)].entry.itemID)
                : std::nullopt;
  const quint64 interval = static_cast<quint64>(QApplication::doubleClickInterval());
  // The count goes on only for the same id within the system's double-click interval. A press in a
  // gap has no id and starts again at 1.
  if (id && id == lastClicked_ && event->timestamp() - lastClickTime_ <= interval)
    ++clickCount_;
  else
    clickCount_ = 1;
  lastClicked_ = id;
  lastClickTime_ = event->timestamp();
  press(event, clickCount_);
}

void StackListView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt's double-click event replaces the second press; a third press within the interval
  // arrives as a press and is counted on from here.
  mousePressEvent(event);
  // Qt has judged this a double click while the count here started over, for instance because the
  // row under the pointer changed. Qt's judgement wins and the press is handled again as the
  // second.
  if (clickCount_ < 2) {
    clickCount_ = 2;
    press(event, clickCount_);
  }
}

void StackListView::mouseMoveEvent(QMouseEvent* event) {
  if (pressedHandle_ && (event->buttons() & Qt::LeftButton)) {
    if (!drag_) {
      const QPointF delta = event->position() - pressPoint_;
      // Small movements of a pressed handle are swallowed, so a click with an unsteady hand does
      // not reorder rows. The distance is the straight line: 3 across and 4 down make 5.
      if (std::hypot(delta.x(), delta.y()) < kDragThreshold) return;
      beginHandleDrag(*pressedHandle_, event->position());
    }
    handleHandleDrag(event->position());
    return;
  }
  const std::optional<int> slotIndex = slotAt(event->position().toPoint());
  std::optional<QUuid> hovered;
  if (slotIndex &&
      slots_[static_cast<size_t>(*slotIndex)].entry.kind == StackPanelListEntry::Kind::Item)
    hovered = slots_[static_cast<size_t>(*slotIndex)].entry.itemID;
  // With tracking on, moves arrive continuously; only a change of row needs a repaint.
  if (hovered != hovered_) {
    hovered_ = hovered;
    viewport()->update();
  }
  // Runs on each move, because the pointer can enter or leave the button without leaving the row.
  refreshHoverHint(event->position().toPoint());
}

void StackListView::refreshHoverHint(const QPoint& viewportPoint) {
  // The order of the tests matters: hovered_ is dereferenced only once it is known to hold an id.
  const bool onDelete = hovered_ && !drag_ && deleteButtonRect(*hovered_).contains(viewportPoint);
  if (!onDelete) {
    hoverHint_->leave();
    return;
  }
  hoverHint_->hover(hovered_->toString(), deleteButtonRect(*hovered_), kDeleteSize,
                    AppLocalization::currentString(QStringLiteral("从粘贴栏删除")),
                    HoverHint::Placement::Below);
}

void StackListView::mouseReleaseEvent(QMouseEvent* event) {
  // The press's implicit grab brings the release here wherever it happens, so this is the
  // drag's one end.
  if (event->button() != Qt::LeftButton) return;
  // Forgotten first, so later moves cannot start another drag. After a plain click no drag exists
  // and finishHandleDrag returns without a signal.
  pressedHandle_.reset();
  finishHandleDrag();
}

bool StackListView::viewportEvent(QEvent* event) {
  // Once the pointer is outside, no more hover moves arrive, so the hint and the hovered row have
  // to be cleared here or the delete button would stay visible.
  if (event->type() == QEvent::Leave) hoverHint_->leave();
  if (event->type() == QEvent::Leave && hovered_) {
    hovered_.reset();
    viewport()->update();
  }
  return QAbstractScrollArea::viewportEvent(event);
}

} // namespace olvu
