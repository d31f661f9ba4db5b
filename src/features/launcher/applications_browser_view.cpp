/*
 * Paints the applications browser and turns keys, clicks and wheel turns into local changes or
 * calls to the owner. Each new content rebuilds the lines and the icons, which are indexed by row,
 * and both painting and hit testing place the lines through the same scrolled rectangles.
 * Selection, hover and scroll offset change here at once. Search text and order do not: the view
 * reports the wanted value through a callback and shows it only when the owner passes new content
 * back.
 */
#include "features/launcher/applications_browser_view.h"

#include "foundation/app_localization.h"
#include "ui/interface_font.h"
#include "ui/symbol_icon.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace olvu {

namespace L = ApplicationsBrowserLayout;
using Order = QuickPasteApplicationSortOption;

namespace {

// The tabs from left to right; their painting, their hit testing and the width of a segment all
// come from this array.
constexpr std::array kOrders{Order::RecentUsage, Order::Alphabetical, Order::UsageFrequency};

const QColor kText(28, 28, 30);
const QColor kSecondaryText(110, 110, 118);
const QColor kAccent(0x01, 0x80, 0xFF);

// An application without a name is listed by its bundle id, so no row is blank.
QString displayName(const InstalledApplicationBrowserEntry& row) {
  return row.installedApp.appName.isEmpty() ? row.installedApp.bundleId : row.installedApp.appName;
}

} // namespace

ApplicationsBrowserView::ApplicationsBrowserView(QWidget* parent) : QWidget(parent) {
  // The corners outside the rounded outline are not painted, so what lies behind must show through
  // them.
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves arrive only while a button is held and rows would not highlight under
  // a passing pointer.
  setMouseTracking(true);
  setAccessibleName(QStringLiteral("applications-browser"));
  resize(L::kWidth, 520);
}

QString ApplicationsBrowserView::orderTitle(Order order) {
  switch (order) {
  case Order::RecentUsage:
    return QStringLiteral("最近使用");
  case Order::Alphabetical:
    return QStringLiteral("按名称");
  case Order::UsageFrequency:
    return QStringLiteral("使用频率");
  }
  return {};
}

void ApplicationsBrowserView::setContent(Content content, const IconProvider& icons) {
  // Read before the move below replaces the rows that `selected_` points into.
  const std::optional<QString> kept = selectedBundleId();
  content_ = std::move(content);
  lines_ = L::lines(content_.rows, content_.order, content_.showTodaySection, content_.today);
  // Every row gets an entry, a null image included, so that a row's place finds its own icon.
  icons_.clear();
  icons_.reserve(content_.rows.size());
  for (const InstalledApplicationBrowserEntry& row : std::as_const(content_.rows))
    icons_.append(icons ? icons(row.installedApp.bundleId) : QImage());
  selected_ = content_.rows.isEmpty() ? -1 : 0;
  // The selection follows the application, not the position: an entry that moved from row 5 to row
  // 2 stays selected at row 2.
  if (kept) {
    for (qsizetype i = 0; i < content_.rows.size(); ++i)
      if (content_.rows[i].installedApp.bundleId == *kept) selected_ = i;
  }
  // The old hover is a place in the old rows; the next mouse move sets it again.
  hovered_ = -1;
  // The list may have become shorter, so the old offset is clamped before select() moves it
  // further, and only if the selected row is not whole in view. An empty list ends at offset 0.
  scrollTo(offset_);
  if (selected_ >= 0) select(selected_);
  update();
}

std::optional<QString> ApplicationsBrowserView::selectedBundleId() const {
  if (selected_ < 0 || selected_ >= content_.rows.size()) return std::nullopt;
  return content_.rows[selected_].installedApp.bundleId;
}

// Stops at both ends instead of wrapping. Even when the row stays the same, select() runs and
// brings back a selection that the wheel had scrolled out of view.
void ApplicationsBrowserView::moveSelection(int delta) {
  if (content_.rows.isEmpty()) return;
  select(std::clamp<qsizetype>(selected_ + delta, 0, content_.rows.size() - 1));
}

void ApplicationsBrowserView::select(qsizetype row) {
  selected_ = row;
  const qsizetype line = L::lineOfRow(lines_, row);
  if (line < 0) return;
  // The first row brings its heading into view too.
  int offset = L::offsetShowing(lines_[line], offset_, listRect().height());
  // Under a heading the first row starts at 26, so coming from further down offsetShowing() would
  // stop at 26, with the heading just out of sight.
  if (line == 1 && lines_[0].kind == L::Line::Kind::Heading) offset = 0;
  scrollTo(offset);
  update();
}

// Every change of the offset goes through this clamp. Twenty rows without headings are 800 high;
// in a list area of 426 the largest offset is 374. A list that fits stays at 0. It does not
// repaint, so callers ask for that themselves where needed.
void ApplicationsBrowserView::scrollTo(int offset) {
  const int most = std::max(0, L::contentHeight(lines_) - listRect().height());
  offset_ = std::clamp(offset, 0, most);
}

// At the initial size of 340 by 520 this starts at 84 and is 320 wide and 426 high; the height
// never goes below 0 in a very short view.
QRect ApplicationsBrowserView::listRect() const {
  const int top = L::kSearchHeight + L::kTabsHeight + 4;
  return {L::kMargin, top, width() - 2 * L::kMargin, std::max(0, height() - top - L::kMargin)};
}

QRect ApplicationsBrowserView::tabRect(Order order) const {
  const QRect strip(L::kMargin, L::kSearchHeight, width() - 2 * L::kMargin, L::kTabsHeight - 6);
  const int index = int(std::find(kOrders.begin(), kOrders.end(), order) - kOrders.begin());
  // Whole pixels only: a strip of 320 gives three segments of 106, and the last 2 pixels on the
  // right belong to no tab.
  const int segment = strip.width() / int(kOrders.size());
  return {strip.left() + index * segment, strip.top(), segment, strip.height()};
}

QRect ApplicationsBrowserView::lineRect(qsizetype line) const {
  const QRect list = listRect();
  const L::Line& l = lines_.at(line);
  return {list.left(), list.top() + l.top - offset_, list.width(), l.height};
}

qsizetype ApplicationsBrowserView::rowAt(QPointF position) const {
  // Lines scrolled partly out of the list still have rectangles reaching over the tabs or the
  // bottom margin; this check keeps those parts from answering.
  if (!listRect().contains(position.toPoint())) return -1;
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == L::Line::Kind::Row && lineRect(i).contains(position.toPoint()))
      return lines_[i].row;
  }
  return -1;
}

void ApplicationsBrowserView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside the
  // widget.
  outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), L::kCornerRadius,
                         L::kCornerRadius);
  painter.fillPath(outline, QColor(248, 248, 250, 246));
  painter.setPen(QPen(QColor(0, 0, 0, 30), 1));
  painter.drawPath(outline);
  paintSearch(painter);
  paintTabs(painter);
  paintList(painter);
}

void ApplicationsBrowserView::paintSearch(QPainter& painter) {
  const QRectF field(L::kMargin, L::kMargin, width() - 2 * L::kMargin, L::kSearchHeight - 16);
  QPainterPath shape;
  shape.addRoundedRect(field, 9, 9);
  painter.fillPath(shape, QColor(0, 0, 0, 14));
  // A magnifier drawn as a ring and a handle.
  const QPointF centre(field.left() + 16, field.center().y() - 1);
  painter.setPen(QPen(kSecondaryText, 1.6));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(centre, 5.2, 5.2);
  painter.drawLine(centre + QPointF(3.8, 3.8), centre + QPointF(7.6, 7.6));
  painter.setFont(interfaceFont(13));
  const QRectF text = field.adjusted(32, 0, -10, 0);
  if (content_.searchText.isEmpty()) {
    painter.setPen(kSecondaryText);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     AppLocalization::currentString(QStringLiteral("搜索应用")));
    return;
  }
  painter.setPen(kText);
  // Elided on the left because typing and Backspace act on the end, which must stay visible. The 4
  // pixels held back leave room for the caret, which is placed after the shortened text.
  const QString shown =
      painter.fontMetrics().elidedText(content_.searchText, Qt::ElideLeft, int(text.width()) - 4);
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, shown);
  if (hasFocus()) {
    // The caret after the text.
    const qreal x = text.left() + painter.fontMetrics().horizontalAdvance(shown) + 1;
    painter.setPen(QPen(kAccent, 1.4));
    painter.drawLine(QPointF(x, text.center().y() - 8), QPointF(x, text.center().y() + 8));
  }
}

void ApplicationsBrowserView::paintTabs(QPainter& painter) {
  const QRectF strip(L::kMargin, L::kSearchHeight, width() - 2 * L::kMargin, L::kTabsHeight - 6);
  QPainterPath capsule;
  capsule.addRoundedRect(strip, 7, 7);
  painter.fillPath(capsule, QColor(0, 0, 0, 12));
  painter.setFont(interfaceFont(12, QFont::Medium));
  for (Order order : kOrders) {
    const QRectF tab = QRectF(tabRect(order)).adjusted(2, 2, -2, -2);
    const bool current = order == content_.order;
    if (current) {
      QPainterPath chosen;
      chosen.addRoundedRect(tab, 5.5, 5.5);
      painter.fillPath(chosen, Qt::white);
      painter.setPen(QPen(QColor(0, 0, 0, 22), 0.8));
      painter.drawPath(chosen);
    }
    painter.setPen(current ? kText : kSecondaryText);
    painter.drawText(tab, Qt::AlignCenter, AppLocalization::currentString(orderTitle(order)));
  }
}

void ApplicationsBrowserView::paintList(QPainter& painter) {
  const QRect list = listRect();
  painter.save();
  // Lines at the edges may be only partly in view; the clip keeps them off the tabs and the bottom
  // margin until restore() lifts it.
  painter.setClipRect(list);
  if (content_.rows.isEmpty()) {
    painter.setFont(interfaceFont(13));
    painter.setPen(kSecondaryText);
    painter.drawText(list, Qt::AlignCenter,
                     AppLocalization::currentString(content_.isLoading
                                                        ? QStringLiteral("搜索应用中")
                                                        : QStringLiteral("没有找到应用")));
    painter.restore();
    return;
  }
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const QRect rect = lineRect(i);
    // Lines wholly outside the list are skipped, so a long list costs painting only for what
    // shows.
    if (rect.bottom() < list.top() || rect.top() > list.bottom()) continue;
    const L::Line& line = lines_[i];
    if (line.kind == L::Line::Kind::Heading) {
      painter.setFont(interfaceFont(11, QFont::DemiBold));
      painter.setPen(kSecondaryText);
      painter.drawText(rect.adjusted(8, 0, -8, -3), Qt::AlignLeft | Qt::AlignBottom,
                       AppLocalization::currentString(line.heading));
    } else {
      paintRow(painter, line, rect);
    }
  }
  painter.restore();
}

void ApplicationsBrowserView::paintRow(QPainter& painter, const L::Line& line, const QRect& rect) {
  const InstalledApplicationBrowserEntry& row = content_.rows[line.row];
  const QRectF band = QRectF(rect).adjusted(0, 2, 0, -2);
  // Selection wins over hover when both fall on the same row.
  if (line.row == selected_ || line.row == hovered_) {
    QPainterPath highlight;
    highlight.addRoundedRect(band, 8, 8);
    painter.fillPath(highlight, line.row == selected_
                                    ? QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 46)
                                    : QColor(0, 0, 0, 12));
  }
  const QRectF iconRect(band.left() + 8, band.center().y() - L::kIconSide / 2.0, L::kIconSide,
                        L::kIconSide);
  const QImage& icon = icons_.value(line.row);
  if (!icon.isNull()) {
    // Scaled to fit the 28-pixel square with its proportions kept: a 64 by 32 image is drawn 28 by
    // 14, centred.
    QRectF target{QPointF(), QSizeF(icon.size()).scaled(iconRect.size(), Qt::KeepAspectRatio)};
    target.moveCenter(iconRect.center());
    painter.drawImage(target, icon);
  } else {
    const QSize side(L::kIconSide - 4, L::kIconSide - 4);
    QRectF target{QPointF(), QSizeF(side)};
    target.moveCenter(iconRect.center());
    painter.drawPixmap(target.topLeft(), SymbolIcon::pixmap(QStringLiteral("app.fill"), side,
                                                            kSecondaryText, devicePixelRatioF()));
  }
  // A running row gives up 14 pixels of name. The name then ends 22 pixels from the right edge,
  // and the dot, centred at 14 with radius 3, begins at 17.
  const qreal dot = row.isRunning ? 14 : 0;
  const QRectF name(iconRect.right() + 10, band.top(), band.right() - iconRect.right() - 18 - dot,
                    band.height());
  painter.setFont(interfaceFont(13));
  painter.setPen(kText);
  painter.drawText(
      name, Qt::AlignVCenter | Qt::AlignLeft,
      painter.fontMetrics().elidedText(displayName(row), Qt::ElideRight, int(name.width())));
  if (row.isRunning) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(52, 199, 89));
    painter.drawEllipse(QPointF(band.right() - 14, band.center().y()), 3, 3);
    painter.setBrush(Qt::NoBrush);
  }
}

void ApplicationsBrowserView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Up:
    moveSelection(-1);
    return;
  case Qt::Key_Down:
    moveSelection(1);
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (selected_ >= 0 && onOpen) onOpen(content_.rows[selected_]);
    return;
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier; both go backwards.
    if (onCycleOrder)
      onCycleOrder(event->key() == Qt::Key_Backtab ||
                   event->modifiers().testFlag(Qt::ShiftModifier));
    return;
  case Qt::Key_Escape:
    if (onClose) onClose();
    return;
  case Qt::Key_Backspace:
    if (!content_.searchText.isEmpty() && onSearchTextChanged)
      onSearchTextChanged(content_.searchText.chopped(1));
    return;
  default:
    break;
  }
  const QString typed = event->text();
  const bool printable = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(),
                                                         [](QChar c) { return c.isPrint(); });
  // Shift and Alt may be held, since they can produce characters; Ctrl and Meta combinations are
  // not typing. What is not taken here goes to the base class, which leaves the event to the
  // parent.
  if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    // The new text is built on the content last set, so the owner has to answer with setContent()
    // before the next key, or that key would drop this character.
    if (onSearchTextChanged) onSearchTextChanged(content_.searchText + typed);
    return;
  }
  QWidget::keyPressEvent(event);
}

void ApplicationsBrowserView::mouseMoveEvent(QMouseEvent* event) {
  const qsizetype row = rowAt(event->position());
  // Repaints only when the pointer crosses to another row, not on every move.
  if (row == hovered_) return;
  hovered_ = row;
  update();
}

void ApplicationsBrowserView::leaveEvent(QEvent*) {
  if (hovered_ < 0) return;
  hovered_ = -1;
  update();
}

void ApplicationsBrowserView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  for (Order order : kOrders) {
    if (tabRect(order).contains(event->position().toPoint())) {
      // A click on the current tab is swallowed without a report, so the owner is not asked for an
      // order it already shows.
      if (order != content_.order && onOrderChosen) onOrderChosen(order);
      return;
    }
  }
  const qsizetype row = rowAt(event->position());
  if (row < 0) return;
  // Selected before the report, so the owner already sees this row as the selection when it is
  // called.
  select(row);
  if (onOpen) onOpen(content_.rows[row]);
}

void ApplicationsBrowserView::wheelEvent(QWheelEvent* event) {
  // A wheel notch of 120 gives 120 * 40 * 3 / 120 = 120 pixels, three rows. Multiplying first
  // keeps small steps: 15 gives 15, where dividing first would give 0. Devices that report pixels
  // are followed exactly.
  const int delta = event->pixelDelta().isNull() ? event->angleDelta().y() * L::kRowHeight * 3 / 120
                                                 : event->pixelDelta().y();
  // A positive delta means towards the top, hence the subtraction.
  scrollTo(offset_ - delta);
  update();
}

void ApplicationsBrowserView::resizeEvent(QResizeEvent*) {
  // A taller view lowers the largest offset: with 800 pixels of rows, growing the list area from
  // 426 to 526 takes it from 374 to 274, and an offset left at 374 would show empty space below
  // the last row.
  scrollTo(offset_);
}

} // namespace olvu
