/*
 * Paints a row of filter tabs and places two child buttons after them, one for categories that did
 * not fit and one for creating a new one. Setters, resizing and scrolling lead to relayout, which
 * asks for the split, works out the tab rectangles and positions the buttons; painting, hit tests
 * and menus read what it left behind. Choosing a tab only emits a signal: the selection changes
 * when the owner calls setActiveFilter.
 */
#include "quickpaste/searchbar/category_tabs_view.h"

#include "foundation/app_localization.h"
#include "ui/callback_menu_item.h"
#include "ui/interface_font.h"
#include "ui/symbol_button.h"
#include "ui/symbol_icon.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>

namespace olvu {

namespace {

constexpr double kRowHeight = 34;
constexpr double kCapsuleHeight = 24;
constexpr double kControlHeight = 28;

QFont tabFont(bool selected) {
  return interfaceFont(12.5, selected ? QFont::DemiBold : QFont::Medium);
}

// The index is cast straight to the enum, so the first five fixed titles must stand in the enum's
// order.
QuickPasteCategoryFilter systemFilter(int index) {
  return QuickPasteCategoryFilter::system(static_cast<QuickPasteCategory>(index));
}

} // namespace

CategoryTabsView::CategoryTabsView(QWidget* parent)
    : QWidget(parent), overflow_(new SymbolButton(QStringLiteral("chevron.down"), 12.5, this)),
      create_(new SymbolButton(QStringLiteral("plus"), 13, this)) {
  setMinimumHeight(int(kRowHeight + 8));
  overflow_->setFixedSize(int(CategoryTabs::kOverflowButtonWidth), int(kControlHeight));
  overflow_->setAccessibleName(AppLocalization::currentString("更多分类"));
  create_->setFixedSize(int(CategoryTabs::kCreateButtonWidth), int(kControlHeight));
  create_->setAccessibleName(AppLocalization::currentString("新建分类"));
  connect(create_, &QAbstractButton::clicked, this, &CategoryTabsView::createRequested);
  connect(overflow_, &QAbstractButton::clicked, this, [this] {
    // Built anew on each click, so it shows the current split and selection.
    QMenu* menu = buildOverflowMenu();
    // Sent before the popup, so a directly connected listener gets the menu while it is still
    // closed.
    Q_EMIT menuOpening(menu);
    menu->popup(overflow_->mapToGlobal(QPoint(0, overflow_->height())));
  });
  relayout();
}

QStringList CategoryTabsView::fixedTitles() {
  // The order is fixed by relayout, which pairs the first five titles with system categories and
  // the sixth with favourites.
  return {AppLocalization::currentString("全部"), AppLocalization::currentString("文本"),
          AppLocalization::currentString("图片"), AppLocalization::currentString("文件"),
          AppLocalization::currentString("链接"), AppLocalization::currentString("收藏")};
}

void CategoryTabsView::setCategories(const QList<CategoryTabEntry>& categories) {
  categories_ = categories;
  relayout();
}

void CategoryTabsView::setActiveFilter(const QuickPasteCategoryFilter& filter) {
  active_ = filter;
  // Must come before scrolling: the split may bring the chosen category into view, and its
  // rectangle has to exist before the row can scroll to it.
  relayout();
  scrollToShowActiveTab();
}

void CategoryTabsView::setColors(const CategoryTabsColors& colors) {
  colors_ = colors;
  overflow_->setColor(colors.inactiveForeground);
  create_->setColor(colors.inactiveForeground);
  update();
}

void CategoryTabsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void CategoryTabsView::relayout() {
  const QStringList fixed = fixedTitles();
  // The row is padded 2 points each side; the split measures what is inside.
  split_ = CategoryTabs::split(categories_, fixed, std::max(0, width() - 4), active_);
  tabs_.clear();
  for (int i = 0; i < 5; ++i)
    tabs_ << Tab{systemFilter(i), fixed[i], false, {}};
  tabs_ << Tab{QuickPasteCategoryFilter::favorites(), fixed[5], false, {}};
  for (const CategoryTabEntry& c : split_.visible)
    tabs_ << Tab{QuickPasteCategoryFilter::custom(c.id), c.name, true, {}};

  // Each tab keeps the width of its bold title, so selecting it never moves the row.
  QList<double> widths;
  const QFontMetricsF bold(tabFont(true));
  for (Tab& tab : tabs_) {
    double w = bold.horizontalAdvance(tab.title);
    // The cap applies to the title and the padding comes on top, so a custom tab can be 128 wide.
    if (tab.custom) w = std::min(w, CategoryTabs::kCustomMaxWidth);
    widths << w + 2 * CategoryTabs::kButtonHorizontalPadding;
  }
  const bool hasOverflow = !split_.overflow.isEmpty();
  QList<double> all = widths;
  if (hasOverflow) all << CategoryTabs::kOverflowButtonWidth;
  all << CategoryTabs::kCreateButtonWidth;
  // Centred when the row holds it all; else it starts at the leading edge and scrolls (the
  // tabs keep their width, so on a small screen the six fixed tabs alone may not fit).
  contentWidth_ = CategoryTabs::controlsWidth(all);
  // Comes after the content width is known, since the limit depends on it. A row that shrank or a
  // widget that grew pulls the scroll back into range.
  scroll_ = std::clamp(scroll_, 0.0, maxScroll());
  // A row of 300 in a width of 400 starts at 50; a row of 500 scrolled by 60 starts at -60. Tab
  // rectangles therefore already include the scroll.
  double x = contentWidth_ <= width() ? (width() - contentWidth_) / 2 : -scroll_;
  const double y = (height() - kControlHeight) / 2;
  for (qsizetype i = 0; i < tabs_.size(); ++i) {
    tabs_[i].rect = QRectF(x, y, widths[i], kControlHeight);
    x += widths[i] + CategoryTabs::kItemSpacing;
  }
  const CategoryTabs::ScrollCues cues = scrollCues();
  // A control under an edge's cue waits until the row is scrolled to it.
  const auto clear = [&](double left, double width) {
    // The buttons are child widgets drawn over this one's painting, so the edge fade cannot reach
    // them and they are hidden instead. With a trailing cue in a width of 400, a button must end
    // at 378 or before.
    return (!cues.leading || left >= CategoryTabs::kScrollCueWidth) &&
           (!cues.trailing || left + width <= this->width() - CategoryTabs::kScrollCueWidth);
  };
  overflow_->setVisible(hasOverflow && clear(x, CategoryTabs::kOverflowButtonWidth));
  if (hasOverflow) {
    overflow_->move(int(x), int(y));
    x += CategoryTabs::kOverflowButtonWidth + CategoryTabs::kItemSpacing;
    // When the active category is in the menu no tab can show it, so the button takes the active
    // colour in its place.
    const bool selected =
        std::any_of(split_.overflow.begin(), split_.overflow.end(), [&](const auto& c) {
          return active_ == QuickPasteCategoryFilter::custom(c.id);
        });
    overflow_->setColor(selected ? colors_.activeForeground : colors_.inactiveForeground);
  }
  // x has moved past the overflow button if there is one; otherwise this button follows the last
  // tab directly.
  create_->move(int(x), int(y));
  create_->setVisible(clear(x, CategoryTabs::kCreateButtonWidth));
  update();
}

CategoryTabs::ScrollCues CategoryTabsView::scrollCues() const {
  return CategoryTabs::scrollCues(scroll_, maxScroll());
}

double CategoryTabsView::maxScroll() const {
  return std::max(0.0, contentWidth_ - width());
}

void CategoryTabsView::scrollBy(double dx) {
  const double next = std::clamp(scroll_ + dx, 0.0, maxScroll());
  // At either end nothing changes, which spares a relayout.
  if (next == scroll_) return;
  scroll_ = next;
  // The rectangles hold the scroll, so they have to be worked out again before painting or hit
  // testing.
  relayout();
}

void CategoryTabsView::wheelEvent(QWheelEvent* event) {
  // A wheel turned either way scrolls the row sideways; one notch is about a tab.
  const QPoint pixels = event->pixelDelta();
  const QPoint angle = event->angleDelta();
  // The axis with the larger movement wins, and the sign is turned round: a notch of -120 scrolls
  // the row forward by 48.
  double step = 0;
  if (!pixels.isNull())
    step = -(std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y());
  else
    step = -(std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y()) / 120.0 * 48;
  // A row that fits leaves the wheel to the base class, which ignores it so that a parent can
  // scroll.
  if (maxScroll() <= 0 || step == 0) return QWidget::wheelEvent(event);
  scrollBy(step);
  // Accepted even when the row is already at its end, so the parent does not start to scroll
  // there.
  event->accept();
}

void CategoryTabsView::scrollToShowActiveTab() {
  if (maxScroll() <= 0) return;
  for (const Tab& tab : tabs_) {
    if (tab.filter != active_) continue;
    // The 6 points make room for the selected capsule, which starts before its tab. A left edge at
    // -40 scrolls by -46 and ends up at 6; a right edge at 430 in a width of 400 scrolls by 30.
    if (tab.rect.left() - 6 < 0)
      scrollBy(tab.rect.left() - 6);
    else if (tab.rect.right() > width())
      scrollBy(tab.rect.right() - width());
    // Scrolling runs relayout, which rebuilds the tab list and leaves this loop's reference
    // dangling, so the loop must not go on.
    return;
  }
}

std::optional<QuickPasteCategoryFilter> CategoryTabsView::filterAt(const QPoint& point) const {
  // The hit area starts 6 points early to match the capsule. With 16 between tabs, 10 points of
  // each gap belong to no tab.
  for (const Tab& tab : tabs_)
    if (tab.rect.adjusted(-6, 0, 0, 0).contains(point)) return tab.filter;
  return std::nullopt;
}

void CategoryTabsView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // A press on an edge's cue scrolls half a row toward the tabs past it.
  const CategoryTabs::ScrollCues cues = scrollCues();
  const double x = event->position().x();
  // Cues are tested before tabs, because a faded tab can lie under one and would otherwise take
  // the press.
  if (cues.leading && x < CategoryTabs::kScrollCueWidth) return scrollBy(-width() / 2.0);
  if (cues.trailing && x > width() - CategoryTabs::kScrollCueWidth) return scrollBy(width() / 2.0);
  if (const auto filter = filterAt(event->position().toPoint())) Q_EMIT filterChosen(*filter);
}

QMenu* CategoryTabsView::buildOverflowMenu() {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const CategoryTabEntry& c : split_.overflow) {
    // The action keeps its own copy of the filter, because the split can be replaced while the
    // menu is open.
    const auto filter = QuickPasteCategoryFilter::custom(c.id);
    auto* item = new CallbackMenuItem(
        c.name, [this, filter] { Q_EMIT filterChosen(filter); }, menu);
    // An action has to be checkable before it can be checked. The others stay plain, without an
    // empty check mark.
    item->setCheckable(filter == active_);
    item->setChecked(filter == active_);
    menu->addAction(item);
  }
  return menu;
}

QMenu* CategoryTabsView::buildContextMenu(const CategoryTabEntry& category) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Copied for the actions, since the entry passed in may be gone by the time one is chosen.
  const QUuid id = category.id;
  menu->addAction(new CallbackMenuItem(
      AppLocalization::currentString("重命名分类"), [this, id] { Q_EMIT renameRequested(id); },
      menu));
  menu->addAction(new CallbackMenuItem(
      AppLocalization::currentString("删除分类"), [this, id] { Q_EMIT deleteRequested(id); },
      menu));
  return menu;
}

void CategoryTabsView::contextMenuEvent(QContextMenuEvent* event) {
  const auto filter = filterAt(event->pos());
  // The fixed tabs and the gaps between tabs have no menu.
  if (!filter || filter->kind != QuickPasteCategoryFilter::Kind::Custom) return;
  for (const CategoryTabEntry& c : split_.visible)
    if (c.id == filter->customId) {
      QMenu* menu = buildContextMenu(c);
      Q_EMIT menuOpening(menu);
      menu->popup(event->globalPos());
    }
}

void CategoryTabsView::paintEvent(QPaintEvent*) {
  const CategoryTabs::ScrollCues cues = scrollCues();
  // With nothing to fade the tabs are painted directly, which saves an off-screen image.
  if (!cues.leading && !cues.trailing) {
    QPainter painter(this);
    paintTabs(painter);
    return;
  }
  // The tabs fade out toward each edge with more tabs past it, under a chevron pointing there.
  QImage layer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
  // The image is made in physical pixels, so a width of 400 at ratio 2 is 800 pixels. Setting the
  // ratio lets paintTabs go on using widget coordinates.
  layer.setDevicePixelRatio(devicePixelRatioF());
  // A new QImage holds undefined pixels, so it is cleared before the tabs are drawn.
  layer.fill(Qt::transparent);
  {
    QPainter tabs(&layer);
    paintTabs(tabs);
    // This mode keeps what is already drawn and multiplies it by the alpha of the fill, so only
    // the gradient's alpha matters, not its black. It has to be set after the tabs are painted.
    tabs.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient fade(0, 0, width(), 0);
    // The fade is 35.2 points long, a fraction of 0.088 in a width of 400. The limits of 0.5 below
    // keep the two inner stops from crossing in a row narrower than twice the fade.
    const double edge = CategoryTabs::kScrollCueWidth * 1.6 / std::max(width(), 1);
    // An edge without a cue stays at full alpha, so its side does not fade.
    fade.setColorAt(0, QColor(0, 0, 0, cues.leading ? 0 : 255));
    fade.setColorAt(std::min(edge, 0.5), Qt::black);
    fade.setColorAt(std::max(1 - edge, 0.5), Qt::black);
    fade.setColorAt(1, QColor(0, 0, 0, cues.trailing ? 0 : 255));
    tabs.fillRect(rect(), fade);
  }
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), layer);
  const double side = 12;
  const double top = (height() - side) / 2;
  // Centres the 12 point chevron in the 22 point cue, leaving 5 on either side.
  const double inset = (CategoryTabs::kScrollCueWidth - side) / 2;
  const auto chevron = [&](const char* name, double left) {
    painter.drawPixmap(QPointF(left, top),
                       SymbolIcon::pixmap(QString::fromLatin1(name), QSize(12, 12),
                                          colors_.inactiveForeground, devicePixelRatioF()));
  };
  if (cues.leading) chevron("chevron.left", inset);
  if (cues.trailing) chevron("chevron.right", width() - inset - side);
}

void CategoryTabsView::paintTabs(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (const Tab& tab : tabs_) {
    const bool selected = tab.filter == active_;
    if (selected) {
      // The capsule spans from 6 points before the label to its trailing edge.
      const QRectF capsule(tab.rect.left() - 6, tab.rect.center().y() - kCapsuleHeight / 2,
                           tab.rect.width() + 6, kCapsuleHeight);
      QPainterPath path;
      path.addRoundedRect(capsule, kCapsuleHeight / 2, kCapsuleHeight / 2);
      QLinearGradient fill(capsule.topLeft(), capsule.bottomLeft());
      QColor flat = colors_.accent;
      flat.setAlphaF(0.75f);
      // Outside the dark theme both stops get the same colour, so the gradient comes out as a flat
      // fill.
      fill.setColorAt(0, colors_.usesDarkPanelTheme ? colors_.selectedFillTop : flat);
      fill.setColorAt(1, colors_.usesDarkPanelTheme ? colors_.selectedFillBottom : flat);
      painter.fillPath(path, fill);
      painter.setPen(QPen(colors_.selectedStroke, 0.7));
      painter.drawPath(path);
    }
    const QFont font = tabFont(selected);
    painter.setFont(font);
    painter.setPen(selected ? colors_.activeForeground : colors_.inactiveForeground);
    const QRectF text = tab.rect.adjusted(CategoryTabs::kButtonHorizontalPadding, 0,
                                          -CategoryTabs::kButtonHorizontalPadding, 0);
    // The tab is as wide as the bold title, so the lighter unselected one fits too; custom titles
    // past the cap end in an ellipsis.
    painter.drawText(text, Qt::AlignCenter,
                     QFontMetricsF(font).elidedText(tab.title, Qt::ElideRight, text.width()));
  }
}

} // namespace olvu
