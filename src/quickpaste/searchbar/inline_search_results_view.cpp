/*
 * Draws the inline search card and turns mouse input on it into signals. Each setContent call
 * replaces the facts and the rows together; the body state, selection, scroll position and
 * rectangles are then worked out from them on demand, so painting and hit testing share the same
 * geometry. Once enableMotion has supplied a clock, tick decides whether frames are needed for a
 * sliding highlight or a scrolling folder path. Presses do not change the selection here: they are
 * emitted, and a new selection shows when the next setContent brings it.
 */
#include "quickpaste/searchbar/inline_search_results_view.h"

#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "ui/file_type_icon.h"
#include "ui/hover_hint.h"
#include "ui/interface_font.h"
#include "ui/symbol_icon.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace olvu {

namespace Overlay = InlineSearchOverlay;

namespace {

constexpr double kHorizontalPadding = 6;
// Added to kHorizontalPadding for rows only, so a row starts at x 16 while the header and the
// body's clip start at 6.
constexpr double kListHorizontalPadding = 10;

// Scales the colour's own alpha instead of replacing it: a foreground at 0.5 faded by 0.44 ends at
// 0.22.
QColor faded(QColor c, double factor) {
  c.setAlphaF(float(c.alphaF() * factor));
  return c;
}

} // namespace

QString InlineSearchResultRow::fileIconName(const QString& path, bool isDirectory) {
  // Tested before the name is matched, since a folder called "photos.zip" would otherwise get an
  // archive's icon.
  if (isDirectory) return QStringLiteral("folder");
  static const QMimeDatabase mimes;
  return mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).iconName();
}

// "/home/docs/a.txt" gives the title "a.txt" and the subtitle "/home/docs". isFile is true for
// directories too, so folder rows also carry the two buttons.
InlineSearchResultRow InlineSearchResultRow::file(const QString& id, const QString& path,
                                                  bool isDirectory) {
  const QFileInfo info(path);
  const QString iconName = fileIconName(path, isDirectory);
  return {id, info.fileName(), info.path(),
          fileTypeIcon(iconName, QStringLiteral("text-x-generic"), isDirectory), true};
}

// Leaves the subtitle empty and isFile false, which makes paintRow centre the title on one line
// and draw no buttons. A missing name falls back to the bundle id.
InlineSearchResultRow InlineSearchResultRow::application(const QString& bundleId,
                                                         const QString& name,
                                                         const QIcon& cachedIcon) {
  QIcon icon = cachedIcon;
  if (icon.isNull())
    icon = QIcon(SymbolIcon::pixmap(QStringLiteral("app.fill"), QSize(26, 26), Qt::gray));
  return {bundleId, name.isEmpty() ? bundleId : name, QString(), icon};
}

InlineSearchResultsView::InlineSearchResultsView(QWidget* parent) : QWidget(parent) {
  // Leaves the corners outside the rounded card see-through.
  setAttribute(Qt::WA_TranslucentBackground);
}

void InlineSearchResultsView::keepKeyboardWith(QWidget* field) {
  // A click focuses this view, which hands the focus on to the field (already holding it).
  setFocusPolicy(field ? Qt::ClickFocus : Qt::NoFocus);
  // A null field clears the proxy again, in step with the NoFocus policy above.
  setFocusProxy(field);
}

// Defined here because the header only forward-declares Timer, and destroying the unique_ptr needs
// the full type.
InlineSearchResultsView::~InlineSearchResultsView() = default;

void InlineSearchResultsView::setContent(const InlineSearchOverlayFacts& facts,
                                         const QList<InlineSearchResultRow>& rows) {
  // The old selection, mode and highlight must be read before facts_ and rows_ are replaced, as
  // all three are derived from them.
  const std::optional<QString> before = Overlay::defaultSelectedId(facts_);
  const QuickPasteSearchMode beforeMode = facts_.mode;
  // A slide under way goes on from where the highlight is now.
  const std::optional<QRectF> from = highlightRect().transform(
      [this](const QRectF& r) { return r.translated(0, scrollOffset()); });
  facts_ = facts;
  rows_ = rows;
  const std::optional<QString> after = Overlay::defaultSelectedId(facts_);
  // A slide towards the old selection ends here. With an unchanged selection it keeps running,
  // towards wherever that row now lies.
  if (before != after) highlightFrom_.reset();
  // Within one mode only: the file and application lists are not one list.
  if (clock_ && from && after && before != after && beforeMode == facts_.mode &&
      listedRowRect(*after)) {
    // Kept in list coordinates, so a change of scroll offset during the slide does not shift its
    // starting point.
    highlightFrom_ = from;
    highlightStart_ = clock_->monotonic();
  }
  // A hovered row that has left the list would otherwise stay remembered and start scrolling if it
  // came back.
  if (hoveredRow_ && !listedRowRect(*hoveredRow_)) setHoveredRow(std::nullopt);
  // Starts the frames for a new slide and requests the repaint, which happens even without a
  // clock.
  tick();
  updateGeometry();
}

// Only the first call counts. The clock is kept by pointer and must outlive its use here; the
// timer stays idle until tick finds something moving.
void InlineSearchResultsView::enableMotion(Clock& clock) {
  if (clock_) return;
  clock_ = &clock;
  frames_ = clock.createTimer(Timer::Mode::Repeating, [this] { tick(); });
  // Without tracking, Qt reports moves only while a button is held, and hovering would go
  // unnoticed.
  setMouseTracking(true);
}

std::optional<QRectF> InlineSearchResultsView::listedRowRect(const QString& id) const {
  // rowRect has already subtracted the scroll offset; adding it back gives a position that does
  // not depend on scrolling.
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) return rowRect(i).translated(0, scrollOffset());
  return std::nullopt;
}

// Interpolates in list coordinates and subtracts the current scroll offset last. Sliding from the
// first row to the second moves y from 45 to 93, so at progress 0.5 the highlight is at 69 before
// scrolling.
std::optional<QRectF> InlineSearchResultsView::highlightRect() const {
  const auto selected = Overlay::defaultSelectedId(facts_);
  if (!selected || body() != InlineSearchBody::Results) return std::nullopt;
  const auto to = listedRowRect(*selected);
  if (!to) return std::nullopt;
  QRectF at = *to;
  if (highlightFrom_ && clock_) {
    const double t = highlightEasing().progress(clock_->monotonic() - highlightStart_);
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    at = QRectF(mix(highlightFrom_->x(), to->x()), mix(highlightFrom_->y(), to->y()),
                mix(highlightFrom_->width(), to->width()),
                mix(highlightFrom_->height(), to->height()));
  }
  return at.translated(0, -scrollOffset());
}

// The path's full width minus its room: positive when it is too long, zero or negative when it
// fits. The font size must match the one paintRow uses for the subtitle.
double InlineSearchResultsView::pathOverflow(int index) const {
  if (index < 0 || index >= rows_.size() || rows_[index].subtitle.isEmpty()) return 0;
  return QFontMetricsF(interfaceFont(11)).horizontalAdvance(rows_[index].subtitle) -
         textRect(index).width();
}

double InlineSearchResultsView::pathScrollOffset() const {
  if (!clock_ || !hoveredRow_) return 0;
  for (int i = 0; i < rows_.size(); ++i) {
    if (rows_[i].id != *hoveredRow_) continue;
    if (pathOverflow(i) <= 0) return 0;
    // One lap is the whole path plus the gap. A 300-point path in a 200-point room overflows by
    // 100, so the lap is 100 + 200 + 36 = 336; after 12 seconds 360 points have passed and the
    // offset is 24.
    const double loop = pathOverflow(i) + textRect(i).width() + kPathScrollGap;
    const double seconds = double((clock_->monotonic() - hoverStart_).count()) / 1000.0;
    return std::fmod(seconds * kPathScrollSpeed, loop);
  }
  return 0;
}

void InlineSearchResultsView::setHoveredRow(const std::optional<QString>& id) {
  // Moves within the same row stop here, so they do not restart its path from the beginning.
  if (id == hoveredRow_) return;
  hoveredRow_ = id;
  if (clock_) hoverStart_ = clock_->monotonic();
  tick();
}

void InlineSearchResultsView::tick() {
  // A finished slide is dropped before movement is judged; otherwise the timer would run one frame
  // longer.
  if (highlightFrom_ && clock_ &&
      clock_->monotonic() - highlightStart_ >= highlightEasing().duration)
    highlightFrom_.reset();
  // Frames only while something moves.
  bool moving = highlightFrom_.has_value();
  for (int i = 0; i < rows_.size() && !moving; ++i)
    moving = rows_[i].id == hoveredRow_ && pathOverflow(i) > 0;
  if (frames_) {
    // Starts only an idle timer, because tick also runs from setContent and hover changes and
    // should not restart the interval each time.
    if (moving && !frames_->isActive())
      frames_->start(std::chrono::milliseconds(16));
    else if (!moving)
      frames_->stop();
  }
  update();
}

void InlineSearchResultsView::setForeground(const QColor& foreground) {
  foreground_ = foreground;
  update();
}

// The height follows the body state, which is why setContent calls updateGeometry. 400 is the
// width used until the view has one.
QSize InlineSearchResultsView::sizeHint() const {
  return {width() > 0 ? width() : 400,
          int(std::ceil(Overlay::overlayHeight(Overlay::bodyHeight(facts_))))};
}

// The empty string returned for Results is what sends paintEvent on to drawing rows.
QString InlineSearchResultsView::stateText() const {
  switch (body()) {
  case InlineSearchBody::ScopeEmpty:
    return AppLocalization::currentString("未设置搜索范围");
  case InlineSearchBody::ApplicationLoading:
    return AppLocalization::currentString("搜索应用中");
  case InlineSearchBody::NoResults:
    // The status message belongs to the file search, so the application mode ignores it even when
    // the facts hold one.
    if (facts_.mode == QuickPasteSearchMode::File && facts_.fileSearchStatusMessage)
      return *facts_.fileSearchStatusMessage;
    return AppLocalization::currentString("未搜索到结果");
  case InlineSearchBody::FileLoading:
    if (facts_.fileSearchLocationText && !facts_.fileSearchLocationText->isEmpty())
      return AppLocalization::currentFormattedString(QStringLiteral("正在搜索：%@"),
                                                     {*facts_.fileSearchLocationText});
    return AppLocalization::currentString("搜索中");
  case InlineSearchBody::Results:
    break;
  }
  return {};
}

// In view coordinates, after scrolling. The paddings and the header add up to 10 + 20 + 8 + 4 + 3
// = 45, and rows follow every 48, so unscrolled rows start at 45, 93, 141.
QRectF InlineSearchResultsView::rowRect(int index) const {
  const double top = Overlay::kVerticalPadding + Overlay::kHeaderHeight +
                     Overlay::kHeaderBottomSpacing + Overlay::kListVerticalPadding +
                     Overlay::kSelectionOverflowPadding;
  return {kHorizontalPadding + kListHorizontalPadding,
          top + index * (Overlay::kRowMinHeight + Overlay::kResultSpacing) - scrollOffset(),
          width() - 2 * (kHorizontalPadding + kListHorizontalPadding), Overlay::kRowMinHeight};
}

double InlineSearchResultsView::scrollOffset() const {
  // The default selection is kept centred once the list is longer than the body.
  const auto selected = Overlay::defaultSelectedId(facts_);
  if (!selected || rows_.size() <= Overlay::kMaxVisibleRows) return 0;
  const auto at = std::find_if(rows_.begin(), rows_.end(),
                               [&](const InlineSearchResultRow& r) { return r.id == *selected; });
  // If the selection is not among rows_, this is the row count, and the clamp below then gives the
  // end of the list.
  const int index = int(at - rows_.begin());
  const double step = Overlay::kRowMinHeight + Overlay::kResultSpacing;
  const double body = Overlay::bodyHeight(facts_);
  const double content = rows_.size() * step - Overlay::kResultSpacing;
  const double centred = index * step + Overlay::kRowMinHeight / 2 - body / 2;
  // With 8 rows in a 248-point body the content is 378 and the limit 378 - 248 + 14 = 144. Index 4
  // centres at 192 + 21 - 124 = 89; index 7 would need 233 and stops at 144. The 14 is the list
  // and selection padding, 4 + 3, at both ends.
  return std::clamp(centred, 0.0, std::max(0.0, content - body + 14));
}

// A point in the gap between two rows belongs to neither and gives none.
std::optional<QString> InlineSearchResultsView::rowAt(const QPoint& point) const {
  if (body() != InlineSearchBody::Results) return std::nullopt;
  for (int i = 0; i < rows_.size(); ++i)
    if (rowRect(i).contains(point)) return rows_[i].id;
  return std::nullopt;
}

namespace {

const char* pickTitle(InlineFileSearchPick pick) {
  return pick == InlineFileSearchPick::Names ? "搜文件/文件夹名" : "搜文件内容";
}

// The chosen option is bolder and so wider; pickRect has to measure with this same font to match
// what paintHeader draws.
QFont pickFont(bool chosen) {
  return interfaceFont(12, chosen ? QFont::DemiBold : QFont::Medium);
}

// The symbol beside each option and the room between its parts and between the options.
constexpr double kPickSymbolSize = 11;
constexpr double kPickInnerSpacing = 6;
constexpr double kPickSpacing = 14;
constexpr double kPickLeadingPadding = 10;

} // namespace

// Emits nothing, so the owner can set the pick without hearing it back as a user's choice.
void InlineSearchResultsView::setFileSearchPick(InlineFileSearchPick pick) {
  if (pick_ == pick) return;
  pick_ = pick;
  update();
}

// Lays the options out from the left until it reaches the one asked for. With a first label 90
// wide, that option spans 11 + 6 + 90 = 107 from x 16, and the second starts at 16 + 107 + 14 =
// 137.
QRectF InlineSearchResultsView::pickRect(InlineFileSearchPick pick) const {
  double x = kHorizontalPadding + kPickLeadingPadding;
  for (const InlineFileSearchPick each :
       {InlineFileSearchPick::Names, InlineFileSearchPick::Contents}) {
    const double w = kPickSymbolSize + kPickInnerSpacing +
                     QFontMetricsF(pickFont(each == pick_))
                         .horizontalAdvance(AppLocalization::currentString(pickTitle(each)));
    const QRectF r(x, Overlay::kVerticalPadding - 2, w, Overlay::kHeaderHeight + 4);
    if (each == pick) return r;
    x += w + kPickSpacing;
  }
  return {};
}

std::optional<InlineFileSearchPick> InlineSearchResultsView::pickAt(const QPoint& point) const {
  // pickRect gives rectangles in either mode, but the picker is drawn in the file mode only.
  if (facts_.mode != QuickPasteSearchMode::File) return std::nullopt;
  for (const InlineFileSearchPick each :
       {InlineFileSearchPick::Names, InlineFileSearchPick::Contents})
    if (pickRect(each).contains(point)) return each;
  return std::nullopt;
}

QRectF InlineSearchResultsView::actionRect(const QRectF& row, RowAction action) const {
  // Two 26-point buttons, 8 apart, 10 in from the row's trailing edge.
  constexpr double kSize = 26, kSpacing = 8, kTrailing = 10;
  // Reveal is the outer button. For a row ending at 384 it spans 348 to 374, and Open spans 314 to
  // 340.
  const double right =
      row.right() - kTrailing - (action == RowAction::Reveal ? 0 : kSize + kSpacing);
  return {right - kSize, row.center().y() - kSize / 2, kSize, kSize};
}

std::optional<std::pair<QString, InlineSearchResultsView::RowAction>>
InlineSearchResultsView::rowActionAt(const QPoint& point) const {
  if (body() != InlineSearchBody::Results) return std::nullopt;
  for (int i = 0; i < rows_.size(); ++i) {
    if (!rows_[i].isFile) continue;
    const QRectF row = rowRect(i);
    for (const RowAction action : {RowAction::Open, RowAction::Reveal})
      if (actionRect(row, action).contains(point)) return std::pair{rows_[i].id, action};
  }
  return std::nullopt;
}

void InlineSearchResultsView::mousePressEvent(QMouseEvent* event) {
  // Buttons are tested before the row, since they lie inside it and the press would otherwise only
  // select. The id is a copy, so it survives a slot of the first signal replacing the rows.
  if (const auto action = rowActionAt(event->position().toPoint())) {
    Q_EMIT rowSelected(action->first);
    Q_EMIT rowActionRequested(action->first, action->second);
    return;
  }
  if (const auto pick = pickAt(event->position().toPoint())) {
    // The chosen option again writes nothing.
    if (*pick != pick_) {
      // Set before the signal, so a slot that reads fileSearchPick gets the new choice.
      setFileSearchPick(*pick);
      Q_EMIT fileSearchPickChosen(*pick);
    }
    return;
  }
  // Comes after the picker, which stays usable without a scope; a press anywhere else on the card
  // asks for the settings.
  if (body() == InlineSearchBody::ScopeEmpty) {
    Q_EMIT openSearchScopeSettings();
    return;
  }
  if (const auto id = rowAt(event->position().toPoint())) Q_EMIT rowSelected(*id);
}

// Qt delivers the first press of a double click to mousePressEvent, so that press has already been
// reported there.
void InlineSearchResultsView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (const auto id = rowAt(event->position().toPoint())) Q_EMIT rowActivated(*id);
}

void InlineSearchResultsView::enableRowButtonHints(Clock& clock) {
  if (hint_) return;
  hint_ = new HoverHint(*this, clock, this);
  // Turned on here as well as in enableMotion, so that either feature works without the other.
  setMouseTracking(true);
}

QString InlineSearchResultsView::rowActionHelpText(RowAction action) {
  return action == RowAction::Open ? AppLocalization::currentString("打开")
                                   : AppLocalization::currentString("在所在文件夹中打开");
}

QRectF InlineSearchResultsView::textRect(int index) const {
  const QRectF r = rowRect(index);
  // The 44 is the icon's inset of 8, its width of 26 and a gap of 10. In a view 400 wide the text
  // runs from 60 to 376, or to 306 in a file row, 8 short of its Open button.
  QRectF text = r.adjusted(44, 0, -8, 0);
  if (rows_[index].isFile) text.setRight(actionRect(r, RowAction::Open).left() - 8);
  return text;
}

void InlineSearchResultsView::mouseMoveEvent(QMouseEvent* event) {
  if (clock_) setHoveredRow(rowAt(event->position().toPoint()));
  if (!hint_) return;
  const auto action = rowActionAt(event->position().toPoint());
  if (!action) {
    hint_->leave();
    return;
  }
  for (int i = 0; i < rows_.size(); ++i) {
    if (rows_[i].id != action->first) continue;
    const QRect button = actionRect(rowRect(i), action->second).toAlignedRect();
    // The action's number is part of the key, so the two buttons of one row have different keys.
    hint_->hover(action->first + QString::number(int(action->second)), button, button.width(),
                 rowActionHelpText(action->second), HoverHint::Placement::Above);
    return;
  }
}

void InlineSearchResultsView::leaveEvent(QEvent* event) {
  setHoveredRow(std::nullopt);
  if (hint_) hint_->leave();
  QWidget::leaveEvent(event);
}

void InlineSearchResultsView::hideEvent(QHideEvent* event) {
  // The bubble lives in the window, not in this view: it goes with it.
  if (hint_) hint_->leave();
  setHoveredRow(std::nullopt);
  // setHoveredRow does nothing when no row was hovered, so a slide and its timer must be ended
  // here explicitly, or frames would go on while the view is hidden.
  highlightFrom_.reset();
  if (frames_) frames_->stop();
  QWidget::hideEvent(event);
}

void InlineSearchResultsView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()), 16, 16);
  painter.fillPath(card, QColor(250, 250, 252, 235));
  painter.setPen(QPen(QColor(255, 255, 255, 120), 1));
  painter.drawPath(card);

  paintHeader(painter);

  const QRectF bodyRect(kHorizontalPadding,
                        Overlay::kVerticalPadding + Overlay::kHeaderHeight +
                            Overlay::kHeaderBottomSpacing,
                        width() - 2 * kHorizontalPadding, Overlay::bodyHeight(facts_));
  const QString state = stateText();
  if (!state.isEmpty()) {
    painter.setFont(interfaceFont(12.5, QFont::Medium));
    painter.setPen(faded(foreground_, 0.62));
    painter.drawText(bodyRect, Qt::AlignCenter, state);
    return;
  }
  // Set after the header is painted: it keeps partly scrolled rows from drawing over the header or
  // past the body's end.
  painter.setClipRect(bodyRect);
  // Filled before the rows so that it lies under their icons and text. It reaches 3 points beyond
  // the row on each side, the room rowRect leaves at the top.
  if (const auto at = highlightRect()) {
    QPainterPath highlight;
    highlight.addRoundedRect(at->adjusted(-3, -3, 3, 3), 12, 12);
    painter.fillPath(highlight, QColor(0x01, 0x80, 0xFF, 46));
  }
  const double pathOffset = pathScrollOffset();
  for (int i = 0; i < rows_.size(); ++i) {
    const QRectF r = rowRect(i);
    if (!r.intersects(bodyRect)) continue;
    paintRow(painter, i, r, bodyRect, pathOffset);
  }
}

// The header: the file mode's picker, then the result count.
void InlineSearchResultsView::paintHeader(QPainter& painter) {
  if (facts_.mode == QuickPasteSearchMode::File) {
    for (const InlineFileSearchPick each :
         {InlineFileSearchPick::Names, InlineFileSearchPick::Contents}) {
      const bool chosen = each == pick_;
      const QRectF r = pickRect(each);
      const QColor colour = chosen ? QColor(0x01, 0x80, 0xFF, 240) : faded(foreground_, 0.44);
      const QRectF dot(r.left(), r.center().y() - kPickSymbolSize / 2, kPickSymbolSize,
                       kPickSymbolSize);
      painter.setPen(QPen(colour, 1.2));
      painter.setBrush(Qt::NoBrush);
      // The inset is half the pen's width, which keeps the ring's stroke inside its 11 points.
      painter.drawEllipse(dot.adjusted(0.6, 0.6, -0.6, -0.6));
      if (chosen) {
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(dot.adjusted(3, 3, -3, -3));
      }
      // Needed again for the text, because the chosen dot's fill leaves the painter without a pen.
      painter.setPen(colour);
      painter.setFont(pickFont(chosen));
      painter.drawText(r.adjusted(kPickSymbolSize + kPickInnerSpacing, 0, 0, 0),
                       Qt::AlignVCenter | Qt::AlignLeft,
                       AppLocalization::currentString(pickTitle(each)));
    }
  }
  const qsizetype count = Overlay::resultCount(facts_);
  if (!facts_.trimmedQuery.isEmpty() && count > 0) {
    const QString text =
        AppLocalization::currentFormattedString(QStringLiteral("%lld 个结果"), {qlonglong(count)});
    const QFont font = interfaceFont(12, QFont::DemiBold);
    // Leaves 16 points on either side of the text; a corner radius of 14 on a height of 28 makes
    // the ends fully round.
    const double w = QFontMetricsF(font).horizontalAdvance(text) + 32;
    const QRectF badge(width() - kHorizontalPadding - w, Overlay::kVerticalPadding - 4, w, 28);
    QPainterPath capsule;
    capsule.addRoundedRect(badge, 14, 14);
    painter.fillPath(capsule, QColor(255, 255, 255, 36));
    painter.setFont(font);
    painter.setPen(faded(foreground_, 0.8464));
    painter.drawText(badge, Qt::AlignCenter, text);
  }
}

// Row `i` at `r`: its icon, a file's open and reveal buttons, the title and the subtitle (a
// hovered row's path too long for its room runs through it).
void InlineSearchResultsView::paintRow(QPainter& painter, int i, const QRectF& r,
                                       const QRectF& bodyRect, double pathOffset) {
  rows_[i].icon.paint(&painter, QRect(int(r.left() + 8), int(r.center().y() - 13), 26, 26));
  const QRectF text = textRect(i);
  if (rows_[i].isFile) {
    for (const auto& [action, symbol] : {std::pair{RowAction::Open, "arrow.up.forward.app"},
                                         std::pair{RowAction::Reveal, "folder"}}) {
      const QRectF button = actionRect(r, action);
      QPainterPath back;
      back.addRoundedRect(button, 8, 8);
      painter.fillPath(back, faded(foreground_, 0.06));
      const QPixmap glyph = SymbolIcon::pixmap(QString::fromLatin1(symbol), QSize(13, 13),
                                               faded(foreground_, 0.75), devicePixelRatioF());
      painter.drawPixmap(QPointF(button.center().x() - 6.5, button.center().y() - 6.5), glyph);
    }
  }
  painter.setPen(faded(foreground_, 0.92));
  painter.setFont(interfaceFont(13, QFont::Medium));
  if (rows_[i].subtitle.isEmpty()) {
    painter.drawText(
        text, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetricsF(painter.font()).elidedText(rows_[i].title, Qt::ElideRight, text.width()));
    return;
  }
  // The title sits at the bottom of the upper half and the path at the top of the lower one, so in
  // a 42-point row they meet at 21.
  painter.drawText(
      text.adjusted(0, 3, 0, -text.height() / 2), Qt::AlignBottom | Qt::AlignLeft,
      QFontMetricsF(painter.font()).elidedText(rows_[i].title, Qt::ElideRight, text.width()));
  painter.setFont(interfaceFont(11, QFont::Normal));
  painter.setPen(faded(foreground_, 0.52));
  const QRectF path = text.adjusted(0, text.height() / 2, 0, -3);
  if (hoveredRow_ == rows_[i].id && pathOverflow(i) > 0) {
    // The whole path runs through its room, and starts again after the gap.
    painter.save();
    // setClipRect replaces the clip in force, so the body's has to be intersected in; the restore
    // below brings it back for the following rows.
    painter.setClipRect(path.intersected(bodyRect));
    // Must equal the lap in pathScrollOffset, or the path would jump at each wrap. With a lap of
    // 336 and an offset of 250, a 300-point path ends at 50 and its second copy starts at 86.
    const double lap = pathOverflow(i) + path.width() + kPathScrollGap;
    for (const double x : {path.left() - pathOffset, path.left() - pathOffset + lap})
      painter.drawText(QRectF(x, path.top(), lap, path.height()), Qt::AlignTop | Qt::AlignLeft,
                       rows_[i].subtitle);
    painter.restore();
    return;
  }
  painter.drawText(
      path, Qt::AlignTop | Qt::AlignLeft,
      QFontMetricsF(painter.font()).elidedText(rows_[i].subtitle, Qt::ElideMiddle, path.width()));
}

} // namespace olvu
