/*
 * Paints a scrolling grid of cards straight onto the viewport and answers the mouse on them with
 * selection, paste, a menu and drag-out. The list from setSnapshots and the columns from
 * resizeEvent determine all places: cellRect maps an index to a rectangle and cellAt maps a point
 * back. Each full paint draws the rows in view, requests the rows around them, drops the cells
 * beyond and tells the host which cards arrived. Painting the footer starts its spinner, which
 * stops once the footer is out of sight.
 */
#include "quickpaste/browser/quick_paste_fullscreen_browser_grid.h"

#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "quickpaste/browser/quick_paste_card_drag_payload.h"
#include "quickpaste/cards/quick_paste_card_spoilers.h"
#include "ui/activity_spinner.h"

#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace olvu {
namespace {

constexpr double kCardWidth = QuickPasteCardPresentation::kCardWidth;
constexpr double kCardHeight = QuickPasteCardPresentation::kCardHeight;
constexpr double kRowSpacing = QuickPasteFullscreenBrowserLayout::kCardSpacing;
constexpr double kPendingCardRadius = 12;
const QColor kPendingCardFill(128, 128, 128, 36);

} // namespace

// Without looks a default set is made. cells_ is built from *looks_, so looks_ has to be declared
// before cells_ in the class.
QuickPasteFullscreenBrowserGrid::QuickPasteFullscreenBrowserGrid(
    std::unique_ptr<QuickPasteCardLooks> looks, QuickPasteFullscreenBrowserGridHost host,
    QWidget* parent)
    : QAbstractScrollArea(parent),
      looks_(looks ? std::move(looks) : std::make_unique<QuickPasteCardLooks>()),
      cells_(std::make_unique<QuickPasteCardCells>(*looks_, this)), host_(std::move(host)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  viewport()->setAttribute(Qt::WA_TranslucentBackground);
  verticalScrollBar()->setSingleStep(40);
  // No row scrolls sideways here: every movement is the drag-out rule's.
  tracker_.setScrollsSideways(false);
  spoilers_ = std::make_unique<QuickPasteCardSpoilers>(Clock::system(), *viewport());
  connect(cells_.get(), &QuickPasteCardCells::cellChanged, viewport(),
          [this] { viewport()->update(); });
  spinner_ = new QTimer(this);
  spinner_->setInterval(ActivitySpinner::kStepMilliseconds);
  connect(spinner_, &QTimer::timeout, this, &QuickPasteFullscreenBrowserGrid::turnSpinner);
}

QuickPasteFullscreenBrowserGrid::~QuickPasteFullscreenBrowserGrid() = default;

void QuickPasteFullscreenBrowserGrid::setSnapshots(const QList<QuickPasteItemSnapshot>& snapshots,
                                                   bool showsFooter) {
  snapshots_ = snapshots;
  showsFooter_ = showsFooter;
  // Cards that left the list take their cells along: a list released while the browser is
  // closed is never painted again to drop them there.
  QSet<QUuid> listed;
  listed.reserve(snapshots_.size());
  for (const auto& snapshot : snapshots_)
    listed.insert(snapshot.id);
  cells_->keepOnly(listed);
  // A selection whose card left the list is cleared, and the listener hears of it.
  if (selected_ && !listed.contains(*selected_)) clearSelection();
  updateScrollRange();
  viewport()->update();
}

void QuickPasteFullscreenBrowserGrid::setShowsFooterByteCount(bool shows) {
  if (shows == showsFooterByteCount_) return;
  showsFooterByteCount_ = shows;
  viewport()->update();
}

// Does nothing without a selection, so clearing twice notifies the listener once.
void QuickPasteFullscreenBrowserGrid::clearSelection() {
  if (!selected_) return;
  selected_.reset();
  viewport()->update();
  if (onSelectionChange) onSelectionChange(std::nullopt);
}

// The rectangle is in content coordinates; painting subtracts the scroll offset. With 3 columns,
// index 7 is row 2, column 1, both counted from 0. The division needs at least one column.
QRectF QuickPasteFullscreenBrowserGrid::cellRect(qsizetype index) const {
  const int columns = layout_.columns;
  const double row = double(index / columns);
  const double column = double(index % columns);
  return {layout_.gap + column * (kCardWidth + layout_.gap), row * (kCardHeight + kRowSpacing),
          kCardWidth, kCardHeight};
}

double QuickPasteFullscreenBrowserGrid::contentHeight() const {
  const QRectF footer = footerRect();
  if (!footer.isEmpty()) return footer.bottom() + kBottomPadding;
  // Rounds up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows, hence three card heights and two
  // spacings. No cards give 0 rows and leave just the bottom padding.
  const qsizetype rows = (snapshots_.size() + layout_.columns - 1) / layout_.columns;
  return (rows > 0 ? rows * kCardHeight + (rows - 1) * kRowSpacing : 0) + kBottomPadding;
}

QRectF QuickPasteFullscreenBrowserGrid::footerRect() const {
  // The empty rectangle means "no footer", which the callers test with isEmpty().
  if (!showsFooter_) return {};
  const qsizetype rows = (snapshots_.size() + layout_.columns - 1) / layout_.columns;
  const double cards = rows > 0 ? rows * kCardHeight + (rows - 1) * kRowSpacing : 0;
  // The grid and the footer stand 18 points apart.
  return {0, rows > 0 ? cards + 18 : 0, double(viewport()->width()), kFooterHeight};
}

bool QuickPasteFullscreenBrowserGrid::isSpinnerTurning() const {
  return spinner_->isActive();
}

std::optional<qsizetype> QuickPasteFullscreenBrowserGrid::cellAt(QPointF point) const {
  const QPointF content = point + QPointF(0, verticalScrollBar()->value());
  if (content.y() < 0) return std::nullopt;
  // Row and column are counted in steps of a card plus its spacing, so a point in the gap after a
  // card still yields that card's index. The cellRect test below turns such a point away.
  const qsizetype row = qsizetype(content.y() / (kCardHeight + kRowSpacing));
  const double columnX = content.x() - layout_.gap;
  if (columnX < 0) return std::nullopt;
  const qsizetype column = qsizetype(columnX / (kCardWidth + layout_.gap));
  if (column >= layout_.columns) return std::nullopt;
  const qsizetype index = row * layout_.columns + column;
  if (index >= snapshots_.size() || !cellRect(index).contains(content)) return std::nullopt;
  return index;
}

QuickPasteCardInputs QuickPasteFullscreenBrowserGrid::inputs(qsizetype index) const {
  QuickPasteCardInputs in;
  in.item = snapshots_.at(index);
  // One index and no search text for every card: a card never repaints for its position.
  in.index = 99;
  // With nothing selected the empty optional equals no id, so no card is marked.
  in.isSelected = selected_ == in.item.id;
  in.searchText = QString();
  in.cardTextSize = looks_->cardTextSize();
  in.showsFooterByteCount = showsFooterByteCount_;
  in.sensitiveContentMaskingEnabled = looks_->maskingEnabled();
  // A host without this function counts as unlocked.
  in.isLocked = host_.isLockArmed && host_.isLockArmed();
  in.dragActivationMode = QuickPasteCardDragActivationMode::AnyDirection;
  return in;
}

void QuickPasteFullscreenBrowserGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const double top = verticalScrollBar()->value();
  // The spinner's turn repaints the footer alone: no card is looked at for it.
  const QRectF footer = footerRect().translated(0, -top);
  // turnSpinner updates this same aligned rectangle, cut to the viewport, so its repaint passes
  // the test. Returning here also leaves inView_ and the kept cells as the last full paint set
  // them.
  if (!footer.isEmpty() && footer.toAlignedRect().contains(event->rect())) {
    paintFooter(painter, top);
    return;
  }
  const double height = viewport()->height();
  const qreal ratio = devicePixelRatioF();
  const qsizetype columns = layout_.columns;
  // Truncating takes in rows that are partly visible. With a row step of 200, a top of 450 and a
  // height of 700, rows 2 to 5 are painted.
  const qsizetype firstRow = qsizetype(std::max(0.0, top / (kCardHeight + kRowSpacing)));
  const qsizetype lastRow = qsizetype((top + height) / (kCardHeight + kRowSpacing));
  QSet<QUuid> shown;
  QList<QUuid> arrived;
  qsizetype painted = 0;
  for (qsizetype row = firstRow; row <= lastRow; ++row) {
    for (qsizetype column = 0; column < columns; ++column) {
      const qsizetype index = row * columns + column;
      // Leaves the inner loop only; a row wholly past the end stops at its first column.
      if (index >= snapshots_.size()) break;
      const QuickPasteCardInputs in = inputs(index);
      const QRectF rect = cellRect(index).translated(0, -top);
      // A card whose image is still being painted by a worker shows its bare shape for a
      // frame: a row of new cards never costs the scroll step that revealed it.
      if (const auto image = cells_->readyImage(in, ratio)) {
        painter.drawImage(rect.topLeft(), *image);
        spoilers_->paint(painter, in.item.id, cells_->spoilerAreas(in.item.id), rect);
      } else {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPendingCardFill);
        painter.drawRoundedRect(rect, kPendingCardRadius, kPendingCardRadius);
        painter.restore();
      }
      shown.insert(in.item.id);
      // inView_ still holds the cards of the previous full paint, so this picks out the newcomers.
      // A card that scrolled away and came back counts as new again.
      if (!inView_.contains(in.item.id)) arrived.append(in.item.id);
      ++painted;
    }
  }
  QSet<QUuid> kept = shown;
  // The rows just outside the view are painted ahead on the workers, so a scroll of a row or
  // two finds them ready.
  for (qsizetype row : {firstRow - 1, lastRow + 1, lastRow + 2}) {
    // At the top of the list firstRow - 1 is -1, which the row test skips.
    for (qsizetype column = 0; row >= 0 && column < columns; ++column) {
      const qsizetype index = row * columns + column;
      if (index >= snapshots_.size()) break;
      const QuickPasteCardInputs in = inputs(index);
      // The image is not needed yet; the call is made for the painting it sets off.
      cells_->readyImage(in, ratio);
      kept.insert(in.item.id);
    }
  }
  paintFooter(painter, top);
  lastPainted_ = painted;
  // Replaced before the host is called below, and the arrivals are a local list, so a host that
  // changes the snapshots in answer does not disturb that loop.
  inView_ = shown;
  // Has to follow the loop over the outer rows, or the cells requested there would be dropped.
  // Spoilers are kept for the painted cards alone.
  cells_->keepOnly(kept);
  spoilers_->keepOnly(shown);
  // Every card that comes into view asks: the data layer loads when it is near the end.
  for (const QUuid& id : arrived)
    if (host_.cardCameIntoView) host_.cardCameIntoView(id);
}

void QuickPasteFullscreenBrowserGrid::paintFooter(QPainter& painter, double top) {
  const QRectF footer = footerRect().translated(0, -top);
  const bool onScreen = !footer.isEmpty() && footer.intersects(viewport()->rect());
  // The spinner turns only while someone can see it.
  if (onScreen && !spinner_->isActive()) spinner_->start();
  // Also reached with an empty rectangle, so the spinner stops when the footer is switched off.
  if (!onScreen) {
    spinner_->stop();
    return;
  }
  const QColor secondary =
      host_.secondaryTextColor ? host_.secondaryTextColor() : QColor(0, 0, 0, 143);
  const QColor primary = host_.primaryTextColor ? host_.primaryTextColor() : QColor(0, 0, 0, 209);
  QColor tint = primary;
  // Dims the text colour a little for the spinner: the default alpha of 209 becomes about 192.
  tint.setAlphaF(float(primary.alphaF() * 0.92));
  // The spinner stands 8 points below the footer's top and the text 8 points below the spinner, so
  // the text's offset below repeats these sums and must change with them.
  const QPointF centre(footer.center().x(), footer.top() + 8 + kFooterSpinnerSize / 2);
  ActivitySpinner::paint(painter, centre, kFooterSpinnerSize * 0.4, tint, spinnerStep_);
  QFont font = painter.font();
  font.setFamily(QStringLiteral("PingFang SC"));
  font.setPixelSize(12);
  painter.setFont(font);
  painter.setPen(secondary);
  painter.drawText(QRectF(0, footer.top() + 8 + kFooterSpinnerSize + 8, footer.width(), 16),
                   Qt::AlignCenter,
                   AppLocalization::currentString(QStringLiteral("继续加载更多卡片…")));
}

void QuickPasteFullscreenBrowserGrid::turnSpinner() {
  const QRectF footer = footerRect().translated(0, -verticalScrollBar()->value());
  // A hidden grid gets no paint event in which paintFooter could stop the timer, so each turn
  // checks for itself. The next paint that shows the footer starts it again.
  if (footer.isEmpty() || !footer.intersects(viewport()->rect()) || !isVisible()) {
    spinner_->stop();
    return;
  }
  ++spinnerStep_;
  viewport()->update(footer.toAlignedRect().intersected(viewport()->rect()));
}

void QuickPasteFullscreenBrowserGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Must come before the range is updated, because contentHeight() counts rows from the new
  // columns.
  layout_ = QuickPasteFullscreenBrowserLayout::grid(viewport()->width());
  updateScrollRange();
}

// Card places are worked out from the scroll bar's value at paint time, so a repaint is all that
// scrolling needs.
void QuickPasteFullscreenBrowserGrid::scrollContentsBy(int, int) {
  viewport()->update();
}

void QuickPasteFullscreenBrowserGrid::updateScrollRange() {
  // Rounded up so the last fraction can be reached: 1000.4 points of content in a 600-point
  // viewport give a range of 401. Content shorter than the viewport gives 0.
  const int range = int(std::ceil(std::max(0.0, contentHeight() - viewport()->height())));
  verticalScrollBar()->setRange(0, range);
  verticalScrollBar()->setPageStep(viewport()->height());
}

void QuickPasteFullscreenBrowserGrid::select(qsizetype index) {
  // A copy, because the listener may replace the list, and a reference into it would then dangle.
  // Selecting the selected card again still notifies.
  const QuickPasteItemSnapshot snapshot = snapshots_.at(index);
  selected_ = snapshot.id;
  viewport()->update();
  if (onSelectionChange) onSelectionChange(snapshot);
}

void QuickPasteFullscreenBrowserGrid::mousePressEvent(QMouseEvent* event) {
  const auto cell = cellAt(event->position());
  pressed_ = cell;
  if (!cell) {
    tracker_.cancel();
    return; // empty space between and around the cards does nothing
  }
  // The modifiers must be exactly Meta; with Shift held as well, the click is an ordinary press.
  if (event->button() == Qt::RightButton ||
      (event->button() == Qt::LeftButton && event->modifiers() == Qt::MetaModifier)) {
    select(*cell);
    openMenu(*cell, event->globalPosition().toPoint());
    // The menu runs its own event loop and may take the button's release, so the press is
    // forgotten here.
    pressed_.reset();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const bool locked = host_.isLockArmed && host_.isLockArmed();
  // With the lock armed the tracker gets no drag mode, yet the card is still selected below.
  tracker_.press(event->position(),
                 locked ? std::nullopt
                        : std::optional(QuickPasteCardDragActivationMode::AnyDirection));
  select(*cell);
}

void QuickPasteFullscreenBrowserGrid::mouseMoveEvent(QMouseEvent* event) {
  // startDragOut empties pressed_, so further moves of the same press cannot start a second drag.
  if (!(event->buttons() & Qt::LeftButton) || !pressed_) return;
  if (tracker_.move(event->position()).startsDragOut) startDragOut(*pressed_);
}

void QuickPasteFullscreenBrowserGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) tracker_.release();
  pressed_.reset();
}

void QuickPasteFullscreenBrowserGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const auto cell = cellAt(event->position());
  // Qt sends a double-click in place of the second press. Handing over the cases not meant for
  // pasting keeps quick right clicks opening the menu.
  if (event->button() != Qt::LeftButton || !cell) {
    mousePressEvent(event);
    return;
  }
  // Ends the press that began the double-click, so moving with the button still down starts no
  // drag.
  tracker_.cancel();
  pressed_.reset();
  select(*cell);
  if (onPaste) onPaste(snapshots_.at(*cell));
}

void QuickPasteFullscreenBrowserGrid::openMenu(qsizetype index, QPoint globalPosition) {
  if (host_.isLockArmed && host_.isLockArmed()) {
    if (host_.showLockedToast) host_.showLockedToast();
    return;
  }
  // Held by value, since the list can change while the menu is open.
  const QuickPasteItemSnapshot snapshot = snapshots_.at(index);
  QMenu menu(this);
  menu.addAction(AppLocalization::currentString(QStringLiteral("复制")), this, [this, snapshot] {
    if (host_.copy) host_.copy(snapshot);
  });
  menu.exec(globalPosition);
}

void QuickPasteFullscreenBrowserGrid::startDragOut(qsizetype index) {
  // Reset before the drag, whose own event loop may swallow the release. The index came by value,
  // so it outlives pressed_.
  tracker_.cancel();
  pressed_.reset();
  if (!host_.dragData) return;
  const QuickPasteCardInputs in = inputs(index);
  auto* drag = new QDrag(this);
  // The drag takes ownership of the data, and Qt deletes the drag object itself after exec.
  drag->setMimeData(host_.dragData(in.item));
  drag->setPixmap(QPixmap::fromImage(
      QuickPasteCardDragPayload::roundedImage(cells_->image(in, devicePixelRatioF()))));
  // The pointer holds the picture at the middle of its width, 20 points down, wherever the card
  // was pressed.
  drag->setHotSpot(QPoint(int(kCardWidth / 2), 20));
  // The matching end call follows exec whether the card was dropped or the drag cancelled, as the
  // result is not looked at.
  if (onCardDragStarted) onCardDragStarted();
  // The window may be hidden while the drag runs; it stays alive, so the session does too.
  drag->exec(Qt::CopyAction);
  if (onCardDragEnded) onCardDragEnded();
}

} // namespace olvu
