/*
 * Draws the cards as one sideways scrolling surface and handles scrolling, clicks, menus and drags
 * on it. entries_ and layout_ share the rendered index, while the selection counts item cards
 * only; visualItemIndex turns the first into the second. A change of the entries goes through
 * layOutFrom, which renews the scroll range, repaints, reports metrics and queues a frame report.
 * A press goes to tracker_ and ends as a scroll, a drag out or a click that reaches
 * handleCardSelection. Whoever moves the selection sets origin_ first, so that selectionChanged
 * centres the card for keyboard moves only.
 */
#include "quickpaste/cards/quick_paste_card_grid.h"

#include "platform/key_modifier_mapping.h"
#include "quickpaste/cards/delete_undo_capsule.h"
#include "quickpaste/cards/quick_paste_card_presentation_policies.h"
#include "quickpaste/cards/quick_paste_card_spoilers.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/preview/sensitive_content_spoiler_text.h"

#include <QDrag>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>

namespace olvu {

namespace {

// One card and its spacing on either side of the view. Cards in this margin count as kept in
// paintEvent, so their images survive a short scroll.
constexpr double kPaintMargin =
    QuickPasteCardGridLayout::kCardWidth + QuickPasteCardGridLayout::kSpacing;
constexpr int kUndoRepaintMs = 34; // at most 30 times a second
constexpr double kFrameThreshold = 0.5;

// A gap is as wide as a card, so turning a card into a gap moves none of its neighbours.
double cellWidth(const QuickPasteCardEntry& entry) {
  return std::holds_alternative<QuickPasteCardEntry::PermissionPrompt>(entry.value)
             ? QuickPasteCardGridLayout::kPromptWidth
             : QuickPasteCardGridLayout::kCardWidth;
}

// A difference of exactly 0.5 still counts as close; 0.6 in any one of the four values does not.
bool framesClose(const QRectF& a, const QRectF& b) {
  return std::abs(a.x() - b.x()) <= kFrameThreshold && std::abs(a.y() - b.y()) <= kFrameThreshold &&
         std::abs(a.width() - b.width()) <= kFrameThreshold &&
         std::abs(a.height() - b.height()) <= kFrameThreshold;
}

} // namespace

// host.state gets no default below and is used from followState on, so the caller must supply it.
QuickPasteCardGrid::QuickPasteCardGrid(QuickPasteCardGridHost host, Clock& clock, QWidget* parent)
    : QAbstractScrollArea(parent), host_(std::move(host)), clock_(clock) {
  // A side left out acts as its defaults.
  if (!host_.source) host_.source = std::make_unique<QuickPasteCardSource>();
  if (!host_.actions) host_.actions = std::make_unique<QuickPasteCardActions>();
  if (!host_.looks) host_.looks = std::make_unique<QuickPasteCardLooks>();
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAttribute(Qt::WA_TranslucentBackground);
  viewport()->setAttribute(Qt::WA_TranslucentBackground);
  viewport()->setAutoFillBackground(false);
  spoilers_ = std::make_unique<QuickPasteCardSpoilers>(clock_, *viewport());
  // Moves without a button only look for the source badge under the pointer.
  viewport()->setMouseTracking(true);
  sourceTooltip_ = std::make_unique<QuickPasteCardSourceTooltip>(
      clock_,
      [this](const QuickPasteCardSourceTooltip::Target& target) {
        QToolTip::showText(target.globalPosition, target.text, viewport());
      },
      [] { QToolTip::hideText(); });
  undoButton_ = new DeleteUndoCapsuleButton(viewport());
  undoButton_->hide();
  connect(undoButton_, &DeleteUndoCapsuleButton::hoverChanged, this,
          [this] { viewport()->update(); });
  // The capsule's click undoes, as a press on its place in the grid does.
  connect(undoButton_, &QAbstractButton::clicked, this, [this] {
    if (deletion_->pendingDeletion()) deletion_->cancelPendingDeletion();
  });
  // cells_ keeps a reference to the looks, so the default above has to be in place first.
  cells_ = std::make_unique<QuickPasteCardCells>(*host_.looks, this);
  connect(cells_.get(), &QuickPasteCardCells::cellChanged, this, [this] { viewport()->update(); });

  makeDeletion();
  followState();
  syncRenderedEntries();
}

// The pending deletion, its undo capsule and the repaint of the card it leaves behind.
void QuickPasteCardGrid::makeDeletion() {
  // The hooks hold references to this grid and to the actions in host_, so host_.actions must not
  // be replaced once they are made.
  QuickPasteCardDeletion::Hooks hooks;
  QuickPasteCardActions& actions = *host_.actions;
  hooks.itemProtection = [&actions](const QUuid& id) { return actions.itemProtection(id); };
  hooks.recordAndDelete = [&actions](const QUuid& id, bool allowsProtected) {
    actions.recordAndDelete(id, allowsProtected);
  };
  hooks.delayedDeletionEnabled = [&actions] { return actions.delayedDeletionEnabled(); };
  hooks.displayedCount = [this] { return host_.state->displayedItems().size(); };
  hooks.selectedIndex = [this] { return host_.state->selectedIndex(); };
  hooks.selectAfterDeletion = [this](qint64 index) {
    // Set before the index, because selectionChanged reads origin_ when the index changes.
    origin_ = QuickPasteCardSelectionOrigin::ContentMutation;
    host_.state->selectedIndex.set(index);
    host_.actions->setFileFocusToFirst();
  };
  hooks.suppressDismiss = [&actions] { actions.suppressDismiss(); };
  hooks.prepare = [&actions] { actions.prepareDeletion(); };
  hooks.renderedEntries = [this]() -> const QList<QuickPasteCardEntry>& { return entries_; };
  hooks.replaceWithGap = [this](qsizetype slot, const QUuid& token) {
    entries_[slot] = QuickPasteCardEntry{QuickPasteCardEntry::Gap{token}};
    contentChanged();
  };
  hooks.removeGaps = [this](const QUuid& token) {
    // finish asks for the removal a second time; by then the token is normally gone and the search
    // ends here, so no second slide starts.
    const auto gap = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const QuickPasteCardEntry& e) { return e.id() == token; });
    if (gap == entries_.end()) return;
    // The old places are read from the layout that still has the gap, so this comes before the
    // removal. The slide starts last, when the new places are known.
    rememberPlacesAfter(gap - entries_.begin());
    entries_.removeIf([&](const QuickPasteCardEntry& e) { return e.id() == token; });
    contentChanged();
    startSlide();
  };
  hooks.syncRenderedEntries = [this] { syncRenderedEntries(); };
  deletion_ = std::make_unique<QuickPasteCardDeletion>(clock_, std::move(hooks), this);
  connect(deletion_.get(), &QuickPasteCardDeletion::changed, this, [this] {
    // The repaint timer runs only while a deletion is pending, for the undo capsule's progress and
    // pulse.
    if (deletion_->pendingDeletion()) {
      if (!undoRepaint_.isActive()) undoRepaint_.start();
    } else {
      undoRepaint_.stop();
    }
    viewport()->update();
  });
  undoRepaint_.setInterval(kUndoRepaintMs);
  connect(&undoRepaint_, &QTimer::timeout, this, [this] {
    const auto& pending = deletion_->pendingDeletion();
    if (!pending) return;
    // Only the pending card is drawn again.
    for (qsizetype i = 0; i < entries_.size(); ++i) {
      if (entries_.at(i).id() == pending->itemID) {
        viewport()->update(cellRectInViewport(i).toAlignedRect().adjusted(-2, -2, 2, 2));
      }
    }
  });
}

// The scroll reports and the QuickPaste state the grid follows.
void QuickPasteCardGrid::followState() {
  reporter_.onHorizontalOffsetChange = [this](double offset) {
    // Scroll offsets arrive often, but the state and the signal change only when the offset
    // crosses the threshold.
    const bool away = offset > kScrollLeadingThreshold;
    if (away == scrolledAway_) return;
    scrolledAway_ = away;
    host_.state->isCardGridScrolledAwayFromLeadingEdge.set(away);
    Q_EMIT scrolledAwayFromLeadingEdgeChanged(away);
  };
  reporter_.onScrollMetricsChange = [this](const QuickPasteCardGridScrollMetrics& metrics) {
    host_.source->loadMoreForMetrics(metrics, kTrailingPreloadDistance);
  };

  QuickPasteState& state = *host_.state;
  // Taken before the connections, so that the first signal with the same index is not treated as a
  // move.
  lastSelectedIndex_ = state.selectedIndex();
  connect(&state.displayedItems, &PublishedSignal::changed, this,
          [this] { displayedItemsChanged(); });
  // The loading card comes and goes after the last card: the cards before it stay where they are.
  connect(&state.quickPasteIsLoading, &PublishedSignal::changed, this,
          [this] { layOutFrom(entries_.size()); });
  connect(&state.selectedIndex, &PublishedSignal::changed, this, [this] { selectionChanged(); });
  connect(&state.scrollToFirstTick, &PublishedSignal::changed, this, [this] { scrollToFirst(); });
  // Another list of cards (a category chosen, a showing back on the default one) starts from
  // its first card: the row goes back now, and again once the list's own cards are built.
  connect(&state.quickPasteCurrentFilter, &PublishedSignal::changed, this, [this] {
    needsScrollToFirst_ = true;
    host_.state->scrollToFirstTick.set(host_.state->scrollToFirstTick() + 1);
  });
}

QuickPasteCardGrid::~QuickPasteCardGrid() {
  // The source would otherwise keep the frames of cards that are no longer on screen. The members
  // are still alive in the destructor's body, so host_.source can be called.
  for (auto it = reportedFrames_.cbegin(); it != reportedFrames_.cend(); ++it)
    host_.source->removeCardFrame(it.key());
}

void QuickPasteCardGrid::setRowMode(QuickPastePanelRowMode mode) {
  if (rowMode_ == mode) return;
  rowMode_ = mode;
  // The layout is built for one row mode, so a change needs a new one and not just new widths.
  relayout();
  // The cards are laid out anew in other columns: the row starts again from its first card.
  if (isVisible()) host_.state->scrollToFirstTick.set(host_.state->scrollToFirstTick() + 1);
}

void QuickPasteCardGrid::setShowsFooterByteCount(bool shows) {
  if (showsFooterByteCount_ == shows) return;
  showsFooterByteCount_ = shows;
  viewport()->update();
}

void QuickPasteCardGrid::bumpFileCheckTrigger() {
  // The number is part of each card's inputs. The repaint hands the new value to cells_, which
  // starts the file checks again.
  ++fileCheckTrigger_;
  viewport()->update();
}

std::optional<qsizetype> QuickPasteCardGrid::visualItemIndex(qsizetype renderedIndex) const {
  return QuickPasteCardDeletion::visualItemIndex(entries_, renderedIndex);
}

void QuickPasteCardGrid::contentChanged() {
  relayout();
}

void QuickPasteCardGrid::relayout() {
  // Starts from an empty layout, since layOutFrom keeps the row mode and the leading cells of the
  // one it finds.
  layout_ = QuickPasteCardGridLayout({}, rowMode_);
  layOutFrom(0);
}

// `kept` is the number of leading cells whose widths still hold; only those after them are
// measured again. A caller that changed an earlier entry must pass a smaller number, or relayout
// from 0.
void QuickPasteCardGrid::layOutFrom(qsizetype kept) {
  kept = std::min(kept, entries_.size());
  QList<double> widths;
  widths.reserve(entries_.size() - kept + 1);
  for (qsizetype i = kept; i < entries_.size(); ++i)
    widths << cellWidth(entries_.at(i));
  // The loading card follows the last card while a page is on its way.
  if (host_.state->quickPasteIsLoading()) widths << QuickPasteCardGridLayout::kCardWidth;
  // While a page loads, the layout has one cell more than entries_: with 5 entries the loading
  // card is cell 5. Code that goes from a layout index to an entry must therefore check it against
  // entries_.size().
  layout_.replaceFrom(kept, widths);
  updateScrollRange();
  viewport()->update();
  reportMetrics();
  scheduleFrameReport();
}

void QuickPasteCardGrid::updateScrollRange() {
  QScrollBar* bar = horizontalScrollBar();
  // Rounded up so that the last fraction of a pixel can be reached: content of 1000.4 in a view of
  // 800 gives a maximum of 201. The scroll bar itself clamps its value to a smaller range.
  const int maximum = std::max(0, int(std::ceil(layout_.contentWidth())) - viewport()->width());
  bar->setRange(0, maximum);
  bar->setPageStep(viewport()->width());
}

double QuickPasteCardGrid::horizontalOffset() const {
  return horizontalScrollBar()->value();
}

void QuickPasteCardGrid::setHorizontalOffset(double offset) {
  // The bar holds whole pixels and clamps to its range, so the offset read back may differ from
  // the one asked for.
  horizontalScrollBar()->setValue(int(std::lround(offset)));
}

void QuickPasteCardGrid::scrollBy(double delta) {
  // Tiny moves are dropped; they would round to the same pixel anyway.
  if (std::abs(delta) <= 0.1) return;
  setHorizontalOffset(horizontalOffset() + delta);
}

// Runs when the scroll bar's value changes, whatever moved it. Painting and hit tests read the
// offset from the bar, so nothing has to be shifted here and a repaint is enough.
void QuickPasteCardGrid::scrollContentsBy(int, int) {
  // The badge moved away from under the pointer.
  sourceTooltip_->hover(std::nullopt);
  viewport()->update();
  reportMetrics();
  scheduleFrameReport();
}

void QuickPasteCardGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollRange();
  reportMetrics();
  scheduleFrameReport();
}

void QuickPasteCardGrid::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  scheduleFrameReport();
}

void QuickPasteCardGrid::reportMetrics() {
  const double visible = std::max(0, viewport()->width());
  // The content is reported at least as wide as the view: 300 points of cards in a view of 800 are
  // reported as 800.
  reporter_.report(
      {std::max(0.0, horizontalOffset()), visible, std::max(layout_.contentWidth(), visible)});
}

QRectF QuickPasteCardGrid::cellRectInViewport(qsizetype renderedIndex) const {
  // The cell's settled place. paintedCellRect adds the slide for drawing; hit tests and reported
  // frames use this one.
  return layout_.cellRect(renderedIndex).translated(-horizontalOffset(), 0);
}

std::optional<qsizetype> QuickPasteCardGrid::cellAt(QPointF point) const {
  const auto cell = layout_.cellAt(point + QPointF(horizontalOffset(), 0));
  // The loading card has a cell but no entry, and counts as a miss.
  if (!cell || *cell >= entries_.size()) return std::nullopt;
  return cell;
}

const QuickPasteItemSnapshot* QuickPasteCardGrid::itemAt(qsizetype renderedIndex) const {
  if (renderedIndex < 0 || renderedIndex >= entries_.size()) return nullptr;
  return std::get_if<QuickPasteItemSnapshot>(&entries_.at(renderedIndex).value);
}

QuickPasteCardInputs QuickPasteCardGrid::cardInputs(qsizetype renderedIndex) const {
  QuickPasteCardInputs in;
  const auto* item = itemAt(renderedIndex);
  if (!item) return in;
  in.item = *item;
  // The position among item cards, to match selectedIndex: behind a prompt at rendered index 0 the
  // first card is rendered index 1 but has index 0 here.
  in.index = int(visualItemIndex(renderedIndex).value_or(0));
  const bool clipboard = host_.source->isClipboardSearchMode();
  // The selection shows only in clipboard search mode; in any other mode no card is drawn as
  // selected.
  in.isSelected = clipboard && host_.state->selectedIndex() == in.index;
  in.fileCheckTrigger = fileCheckTrigger_;
  in.searchText = host_.source->searchText();
  in.cardTextSize = host_.looks->cardTextSize();
  in.showsFooterByteCount = showsFooterByteCount_;
  in.sensitiveContentMaskingEnabled = host_.looks->maskingEnabled();
  in.isLocked = host_.actions->isLockArmed();
  in.dragActivationMode = (item->contentType == ClipboardContentType::Image ||
                           item->contentType == ClipboardContentType::File)
                              ? QuickPasteCardDragActivationMode::UpwardOnly
                              : QuickPasteCardDragActivationMode::VerticalAnyDirection;
  return in;
}

// Painting ---------------------------------------------------------------------------------

void QuickPasteCardGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  // Nothing of the cards is drawn in the empty state, so the undo capsule, a widget of its own,
  // has to be hidden by hand.
  if (host_.source->showsEmptySearchState()) {
    undoButton_->hide();
    paintEmptyState(painter);
    lastPaintedCells_ = 0;
    return;
  }
  const double offset = horizontalOffset();
  const auto [begin, end] =
      layout_.cellsBetween(offset - kPaintMargin, offset + viewport()->width() + kPaintMargin);
  const qreal ratio = devicePixelRatioF();
  const QRectF dirty = event->rect();
  const auto& pending = deletion_->pendingDeletion();
  QSet<QUuid> kept;
  lastPaintedCells_ = 0;
  undoButtonPainted_ = false;
  for (qsizetype i = begin; i < end; ++i) {
    const QRectF rect = paintedCellRect(i);
    // The cell past the last entry is the loading card.
    if (i >= entries_.size()) {
      if (rect.intersects(dirty)) paintLoadingCard(painter, rect);
      continue;
    }
    const QuickPasteCardEntry& entry = entries_.at(i);
    if (std::holds_alternative<QuickPasteCardEntry::PermissionPrompt>(entry.value)) {
      if (prompt_ && promptRectAt(rect).intersects(dirty)) {
        painter.save();
        painter.setOpacity(promptPresence_);
        paintPrompt(painter, promptRectAt(rect), *prompt_);
        painter.restore();
      }
      continue;
    }
    const auto* item = std::get_if<QuickPasteItemSnapshot>(&entry.value);
    if (!item) continue; // a gap keeps its place, empty
    // Noted before the dirty test: a card that needs no repaint now is still near the view and
    // must not lose its image.
    kept.insert(item->id);
    // Also ahead of the dirty test, so that the capsule follows its card when only another part of
    // the view is repainted.
    if (pending && pending->itemID == item->id) placeUndoButton(rect);
    if (!rect.intersects(dirty)) continue;
    // The image comes first, because the spoiler areas on the next line belong to the card's image
    // as last painted.
    painter.drawImage(rect.topLeft(), cells_->image(cardInputs(i), ratio));
    spoilers_->paint(painter, item->id, cells_->spoilerAreas(item->id), rect);
    ++lastPaintedCells_;
    if (pending && pending->itemID == item->id) paintUndoOverlay(painter, rect);
  }
  // A prompt on its way out is drawn apart from the entries and after them, so it lies over the
  // cards while it fades.
  if (leavingPrompt_) {
    painter.save();
    painter.setOpacity(promptPresence_);
    paintPrompt(painter, paintedPromptRect(), *leavingPrompt_);
    painter.restore();
  }
  undoButton_->setVisible(undoButtonPainted_);
  // Only a repaint of the whole viewport drops cards. The frequent repaints of the pending card
  // alone leave the held images as they are.
  if (dirty.contains(QRectF(viewport()->rect()))) {
    cells_->keepOnly(kept);
    spoilers_->keepOnly(kept);
  }
  // Comes after the loop, because the calls it makes may change the items that the loop reads by
  // reference.
  cardsCameIntoView();
}

// Compares the cards in view, without the paint margin, with those of the last paint. A card that
// left and came back counts as arrived again.
void QuickPasteCardGrid::cardsCameIntoView() {
  const double offset = horizontalOffset();
  const auto [begin, end] = layout_.cellsBetween(offset, offset + viewport()->width());
  QSet<QUuid> now;
  QList<const QuickPasteItemSnapshot*> arrived;
  for (qsizetype i = begin; i < std::min(end, entries_.size()); ++i) {
    const auto* item = itemAt(i);
    if (!item) continue;
    now.insert(item->id);
    if (!inView_.contains(item->id)) arrived << item;
  }
  // Stored before the source is called, so a paint caused by those calls does not report the same
  // cards again.
  inView_ = now;
  // Copies: the calls may change the displayed items.
  QList<QuickPasteItemSnapshot> copies;
  for (const auto* item : arrived)
    copies << *item;
  for (const auto& item : copies) {
    host_.source->loadMoreForItem(item.id);
    host_.source->prewarmImage(item);
  }
}

// `index` is the position among displayed items, not the rendered index. An index out of range or
// a blocked item leaves the selection alone, though the recent apps are hidden by then.
void QuickPasteCardGrid::handleCardSelection(qsizetype index) {
  host_.actions->hideRecentApps();
  QuickPasteState& state = *host_.state;
  const auto& items = state.displayedItems();
  if (index < 0 || index >= items.size()) return;
  if (host_.actions->selectionBlocked(items.at(index).id)) return;
  const qint64 old = state.selectedIndex();
  bool switched = false;
  if (!host_.source->isClipboardSearchMode()) {
    host_.actions->switchToClipboardSearch();
    switched = true;
  }
  // Set only for a real change: with the same index selectionChanged returns early and would leave
  // the origin for a later keyboard move.
  if (index != old) origin_ = QuickPasteCardSelectionOrigin::Pointer;
  state.selectedIndex.set(index);
  host_.actions->setFileFocusToFirst();
  // Selecting the same card again refreshes the preview only if the search mode changed with it.
  if (index != old || switched) {
    host_.actions->refreshQuickLookIfVisible();
  }
  viewport()->update();
}

void QuickPasteCardGrid::selectionChanged() {
  const QuickPasteState& state = *host_.state;
  const qint64 n = state.selectedIndex();
  viewport()->update();
  if (n == lastSelectedIndex_) return;
  lastSelectedIndex_ = n;
  const auto origin = origin_;
  // An origin holds for one change. Moves that announce none, such as the keyboard's, find this
  // value.
  origin_ = QuickPasteCardSelectionOrigin::Keyboard;
  // Index 0 neither scrolls nor loads from here.
  if (n < 1) return;
  const auto& items = state.displayedItems();
  if (origin == QuickPasteCardSelectionOrigin::Keyboard && n < items.size()) {
    const auto rendered =
        QuickPasteCardDeletion::renderedIndexFor(entries_, items.at(n).id, std::nullopt);
    if (rendered) {
      const QRectF rect = layout_.cellRect(*rendered);
      // Centres the card: with its centre at 1000 in a view of 800 the offset becomes 600.
      // animateOffsetTo clamps targets beyond the ends.
      const double target = rect.center().x() - viewport()->width() / 2.0;
      // While a key repeats the row jumps, since each new step would cut the previous animation
      // short.
      const bool repeating = host_.source->isKeyRepeating();
      animateOffsetTo(target, repeating ? 0 : 300);
    }
  }
  const qsizetype c = items.size();
  // Loading starts within the last three cards: of 20 items, selecting 17, 18 or 19 asks for more
  // at item 17. With three or fewer the threshold is 0.
  const qsizetype t = c > 3 ? c - 3 : 0;
  if (n < t || c == 0) return;
  host_.source->loadMoreForItem(items.at(t).id);
}

void QuickPasteCardGrid::rememberPlacesAfter(qsizetype gap) {
  // Only the cards near the view move visibly; the rest simply take their new places.
  const double offset = horizontalOffset();
  const double left = offset - kPaintMargin, right = offset + viewport()->width() + kPaintMargin;
  // Places are stored in content coordinates by item id, so they still apply after the indices
  // shift and if the row scrolls during the slide.
  slideFrom_.clear();
  for (qsizetype i = gap + 1; i < entries_.size(); ++i) {
    const QRectF rect = layout_.cellRect(i);
    if (rect.left() > right) break;
    if (rect.right() < left) continue;
    if (const auto* item = itemAt(i)) slideFrom_.insert(item->id, rect.topLeft());
  }
}

void QuickPasteCardGrid::startSlide() {
  // A slide stopped midway does not emit finished, so its handler cannot clear the places just
  // remembered for the new one.
  if (slide_) slide_->stop();
  if (slideFrom_.isEmpty()) return;
  auto* animation = new QVariantAnimation(this);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  animation->setDuration(kGapCloseSlideMs);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  slideProgress_ = 0;
  connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    slideProgress_ = value.toDouble();
    viewport()->update();
  });
  connect(animation, &QVariantAnimation::finished, this, [this] {
    slideFrom_.clear();
    slideProgress_ = 1;
    viewport()->update();
  });
  slide_ = animation;
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QRectF QuickPasteCardGrid::paintedCellRect(qsizetype renderedIndex) const {
  QRectF rect = cellRectInViewport(renderedIndex);
  if (slideFrom_.isEmpty()) return rect;
  const auto* item = itemAt(renderedIndex);
  const auto from = item ? slideFrom_.constFind(item->id) : slideFrom_.cend();
  if (from == slideFrom_.cend()) return rect;
  const QPointF start = *from - QPointF(horizontalOffset(), 0);
  // Moves from the old place to the new one: from x = 500 to 300 at progress 0.25 the card is
  // drawn at 450. Cards without a remembered place are drawn where they belong.
  rect.moveTopLeft(start + (rect.topLeft() - start) * slideProgress_);
  return rect;
}

void QuickPasteCardGrid::animateOffsetTo(double target, int durationMs) {
  // The running animation would keep setting the offset and work against the new target.
  if (scrollAnimation_) scrollAnimation_->stop();
  // Clamped before the comparison, so a target of -200 with the row at 0 counts as already there.
  target = std::clamp(target, 0.0, double(horizontalScrollBar()->maximum()));
  // Already there (a showing's row at its start): nothing to move, nothing to repaint.
  if (horizontalOffset() == target) return;
  if (durationMs <= 0) {
    setHorizontalOffset(target);
    return;
  }
  auto* animation = new QVariantAnimation(this);
  animation->setStartValue(horizontalOffset());
  animation->setEndValue(target);
  animation->setDuration(durationMs);
  animation->setEasingCurve(QEasingCurve::InOutQuad);
  connect(animation, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setHorizontalOffset(value.toDouble()); });
  scrollAnimation_ = animation;
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

std::optional<QUuid> QuickPasteCardGrid::leadingScrollTargetID() const {
  // Only the first of each list decides.
  QList<QUuid> rendered, displayed;
  if (!entries_.isEmpty()) rendered << entries_.first().id();
  if (!host_.state->displayedItems().isEmpty())
    displayed << host_.state->displayedItems().first().id;
  return QuickPasteCardGridLeadingScrollPolicy::targetID(rendered, displayed);
}

void QuickPasteCardGrid::scrollToFirst() {
  // Without a target from the policy the row stays where it is.
  if (!leadingScrollTargetID()) return;
  origin_ = QuickPasteCardSelectionOrigin::Pointer;
  animateOffsetTo(0, 240);
}

void QuickPasteCardGrid::scrollToLeadingEdge() {
  if (!leadingScrollTargetID()) return;
  host_.actions->hideRecentApps();
  // Selected by the pointer: the selection's own keyboard scroll stays out of the way.
  origin_ = QuickPasteCardSelectionOrigin::Pointer;
  // The origin is set above for this change, and the raised tick below is what runs scrollToFirst.
  host_.state->selectedIndex.set(0);
  host_.actions->setFileFocusToFirst();
  host_.state->scrollToFirstTick.set(host_.state->scrollToFirstTick() + 1);
}

// Frames -------------------------------------------------------------------------------------

void QuickPasteCardGrid::withdrawFramesExcept(const QSet<QUuid>& shown) {
  // Withdraws each reported frame whose card is not in `shown`, which must hold all the cards in
  // view. erase gives the next position, so the loop advances only for cards that stay.
  for (auto it = reportedFrames_.begin(); it != reportedFrames_.end();) {
    if (shown.contains(it.key())) {
      ++it;
    } else {
      host_.source->removeCardFrame(it.key());
      it = reportedFrames_.erase(it);
    }
  }
}

void QuickPasteCardGrid::scheduleFrameReport() {
  // Many layout and scroll changes in one turn of the event loop lead to a single report, made
  // once they have settled.
  if (frameReportScheduled_) return;
  frameReportScheduled_ = true;
  QMetaObject::invokeMethod(this, &QuickPasteCardGrid::reportFrames, Qt::QueuedConnection);
}

void QuickPasteCardGrid::reportFrames() {
  // Cleared first, so a change made while the frames are reported can queue another report.
  frameReportScheduled_ = false;
  // A hidden grid reports and withdraws nothing; showEvent queues a new report.
  if (!isVisible()) return;
  const double offset = horizontalOffset();
  const auto [begin, end] = layout_.cellsBetween(offset, offset + viewport()->width());
  QSet<QUuid> shown;
  for (qsizetype i = begin; i < std::min(end, entries_.size()); ++i) {
    const auto* item = itemAt(i);
    if (!item) continue;
    shown.insert(item->id);
    const QRectF local = cellRectInViewport(i);
    const QRectF inWindow(QPointF(viewport()->mapTo(window(), local.topLeft().toPoint())),
                          local.size());
    const auto it = reportedFrames_.constFind(item->id);
    // Compared with the frame last reported, not the last one measured, so small changes add up
    // until they pass the threshold.
    if (it != reportedFrames_.cend() && framesClose(*it, inWindow)) continue;
    reportedFrames_.insert(item->id, inWindow);
    host_.source->updateCardFrame(item->id, inWindow);
  }
  // A card that left the view withdraws its frame.
  withdrawFramesExcept(shown);
}

// Pointer ------------------------------------------------------------------------------------

bool QuickPasteCardGrid::isSecondaryClick(const QMouseEvent& event) const {
  if (event.button() == Qt::RightButton) return true;
  // ⌃ in Olvu's own windows is the Super key.
  const Qt::KeyboardModifiers control =
      qtModifiersForShortcutFlags(ShortcutModifierFlag::kControl, KeyMappingContext::InApp);
  // A left click with the mapped modifier acts as a right click; other buttons do not.
  return event.button() == Qt::LeftButton && (event.modifiers() & control);
}

bool QuickPasteCardGrid::handlePromptClick(qsizetype renderedIndex, QPointF point) {
  const QRectF rect = cellRectInViewport(renderedIndex);
  // A square of 28, set 5 in from the top right corner: with the cell's right edge at 300 it spans
  // 267 to 295. Both rectangles must agree with where the prompt is painted.
  const QRectF close(rect.right() - 5 - 28, rect.top() + 5, 28, 28);
  const QRectF button(rect.center().x() - 59, rect.bottom() - 10 - 30, 118, 30);
  if (close.contains(point)) {
    host_.actions->dismissPermissionPromptForToday();
    syncRenderedEntries();
    return true;
  }
  if (button.contains(point)) {
    host_.actions->hideRecentApps();
    host_.actions->openAuthorizationSettings();
    return true;
  }
  // A press elsewhere on the prompt is not consumed, so it can still drag the row.
  return false;
}

void QuickPasteCardGrid::mousePressEvent(QMouseEvent* event) {
  pressConsumed_ = false;
  sourceTooltip_->hover(std::nullopt);
  const QPointF point = event->position();
  const auto cell = cellAt(point);
  if (isSecondaryClick(*event)) {
    // Marks the press as handled, so that its release is not taken for a click.
    pressConsumed_ = true;
    tracker_.cancel();
    if (cell && itemAt(*cell)) openMenu(*cell, event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const auto& pending = deletion_->pendingDeletion();
  if (pending && cell && entries_.at(*cell).id() == pending->itemID) {
    pressConsumed_ = true;
    if (undoButtonRect(*cell).contains(point)) deletion_->cancelPendingDeletion();
    return; // the pending card takes no other clicks
  }
  if (cell &&
      std::holds_alternative<QuickPasteCardEntry::PermissionPrompt>(entries_.at(*cell).value)) {
    pressConsumed_ = handlePromptClick(*cell, point);
    if (pressConsumed_) return;
  }
  // Only item cards are remembered. A press on a gap, the prompt or empty space still reaches the
  // tracker and can scroll.
  pressedCell_ = cell && itemAt(*cell) ? cell : std::nullopt;
  // Recorded at the press, since the release uses it to tell a tap on an already selected card
  // from the tap that selects it.
  pressedWasSelected_ = pressedCell_ && cardInputs(*pressedCell_).isSelected;
  std::optional<QuickPasteCardDragActivationMode> mode;
  const bool locked = host_.actions->isLockArmed();
  // With no mode the tracker is given no drag out direction, as when the panel is locked, dragging
  // is not allowed or no card was pressed.
  if (pressedCell_ && !locked && host_.actions->canDragOut())
    mode = cardInputs(*pressedCell_).dragActivationMode;
  tracker_.press(point, mode);
}

void QuickPasteCardGrid::hoverSourceBadge(const QMouseEvent& event) {
  std::optional<QuickPasteCardSourceTooltip::Target> target;
  const QPointF point = event.position();
  const auto cell = cellAt(point);
  const bool pending = cell && deletion_->pendingDeletion() &&
                       entries_.at(*cell).id() == deletion_->pendingDeletion()->itemID;
  if (cell && itemAt(*cell) && !pending) {
    const QRectF rect = cellRectInViewport(*cell);
    // Only the top bar holds the badge, so the card's presentation is not worked out for moves
    // over the rest.
    if (point.y() < rect.top() + QuickPasteCardPresentation::kTopBarHeight) {
      const QuickPasteCardInputs inputs = cardInputs(*cell);
      const QuickPasteCardPresentation presentation = cells_->presentation(inputs);
      const QRectF badge =
          QuickPasteCardRenderer::sourceBadgeRect(presentation).translated(rect.topLeft());
      if (presentation.sourceHelpText && badge.contains(point)) {
        target = QuickPasteCardSourceTooltip::Target{inputs.item.id, *presentation.sourceHelpText,
                                                     event.globalPosition().toPoint()};
      }
    }
  }
  // An empty target is passed on too, and ends the tooltip of a badge the pointer has left.
  sourceTooltip_->hover(target);
}

bool QuickPasteCardGrid::viewportEvent(QEvent* event) {
  // No move event follows once the pointer is outside, so leaving has to end the tooltip itself.
  if (event->type() == QEvent::Leave) sourceTooltip_->hover(std::nullopt);
  return QAbstractScrollArea::viewportEvent(event);
}

void QuickPasteCardGrid::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::NoButton) {
    hoverSourceBadge(*event);
    return;
  }
  // An idle tracker means the press was consumed or cancelled, and its moves must not scroll the
  // row.
  if (!(event->buttons() & Qt::LeftButton) ||
      tracker_.phase() == QuickPasteCardGridPressTracker::Phase::Idle) {
    return;
  }
  const auto move = tracker_.move(event->position());
  if (move.scrollBy != 0) {
    // The hand takes over from an animated scroll, which would otherwise pull the row back.
    if (scrollAnimation_) scrollAnimation_->stop();
    scrollBy(move.scrollBy);
  }
  if (move.startsDragOut && pressedCell_) startDragOut(*pressedCell_);
}

void QuickPasteCardGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (pressConsumed_) {
    pressConsumed_ = false;
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const auto release = tracker_.release();
  const auto pressed = pressedCell_;
  // Cleared on every left release that gets this far, so no later event refers to an old cell.
  pressedCell_.reset();
  if (release.swallowed || !release.isClick || !pressed) return;
  // The release must be over the cell that was pressed; a scroll in between may have put another
  // one there.
  if (cellAt(event->position()) != pressed) return;
  const auto visual = visualItemIndex(*pressed);
  if (!visual) return;
  // A tap on the content of the card that was already selected reveals its next secret.
  const QRectF rect = cellRectInViewport(*pressed);
  const bool onContent =
      event->position().y() > rect.top() + QuickPasteCardPresentation::kTopBarHeight;
  const bool locked = host_.actions->isLockArmed();
  // reveal is tested last because it changes what the card shows: it must not run for a tap on the
  // top bar, on a card just selected or on a locked panel.
  if (pressedWasSelected_ && onContent && !locked && cells_->reveal(cardInputs(*pressed)))
    playRevealBurst(rect);
  handleCardSelection(*visual);
}

void QuickPasteCardGrid::playRevealBurst(const QRectF& cardRect) {
  // One widget is made on first use and shown again for later bursts. It lets the mouse through,
  // so the card under it still takes clicks.
  if (!burst_) {
    burst_ = new SensitiveContentRevealBurst(clock_, viewport());
    burst_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // 94 x 42, 10 points below the card's centre.
  const QPointF centre = cardRect.center() + QPointF(0, 10);
  // For a card centred at (100, 100) the burst's centre is (100, 110) and its rectangle starts at
  // (53, 89).
  burst_->setGeometry(QRectF(centre.x() - 47, centre.y() - 21, 94, 42).toRect());
  burst_->show();
  burst_->raise();
  burst_->setToken(++burstToken_);
}

void QuickPasteCardGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || isSecondaryClick(*event)) {
    // Qt sends a double click in place of the second press, so whatever is not a paste has to be
    // handled as an ordinary press.
    mousePressEvent(event);
    return;
  }
  const auto cell = cellAt(event->position());
  const auto& pending = deletion_->pendingDeletion();
  if (!cell || !itemAt(*cell) || (pending && pending->itemID == entries_.at(*cell).id())) {
    mousePressEvent(event);
    return;
  }
  const auto visual = visualItemIndex(*cell);
  // A copy, because the selection below may change the entries the pointer leads into.
  const QuickPasteItemSnapshot item = *itemAt(*cell);
  tracker_.cancel();
  pressConsumed_ = true; // the release that follows is not another click
  if (!visual) return;
  handleCardSelection(*visual);
  host_.actions->pastePlainText(int(*visual), item);
}

void QuickPasteCardGrid::wheelEvent(QWheelEvent* event) {
  const QPoint pixels = event->pixelDelta();
  const QPoint angle = event->angleDelta();
  // Devices that report pixels scroll by them directly; others give angles, where 120 units are
  // one notch.
  const bool precise = !pixels.isNull();
  const double dy = precise ? pixels.y() : angle.y();
  const double dx = precise ? pixels.x() : angle.x();
  if (std::abs(dx) >= std::abs(dy) || dy == 0) {
    // Mainly sideways: the row scrolls as the device says.
    scrollBy(-dx * (precise ? 1.0 : kWheelNotch / 120.0));
    event->accept();
    return;
  }
  // Undoes the system's reversed scrolling, so a vertical wheel moves the row the same way under
  // either setting.
  const double n = event->inverted() ? -dy : dy;
  if (scrollAnimation_) scrollAnimation_->stop();
  // A notch towards the user without reversal has dy = -120 and moves the row forward by
  // kWheelNotch.
  scrollBy(precise ? -n : -(n / 120.0) * kWheelNotch);
  event->accept();
}

void QuickPasteCardGrid::openMenu(qsizetype renderedIndex, QPoint globalPosition) {
  const auto visual = visualItemIndex(renderedIndex);
  // The card is selected even when the panel is locked; only the menu is withheld.
  if (visual) handleCardSelection(*visual);
  QuickPasteCardActions& actions = *host_.actions;
  if (actions.isLockArmed()) {
    actions.showLockedToast();
    return;
  }
  // The caller has made sure that this index holds an item. It is copied because the menu runs its
  // own event loop, during which the entries can change.
  const QuickPasteItemSnapshot item = *itemAt(renderedIndex);
  actions.beginContextMenu();
  QMenu* menu = actions.buildMenu(item, renderedIndex, this);
  if (menu) {
    menu->exec(globalPosition);
    menu->deleteLater();
  }
  // Reached also when no menu was built, so each beginContextMenu has its end.
  actions.endContextMenu();
}

void QuickPasteCardGrid::startDragOut(qsizetype renderedIndex) {
  const auto* item = itemAt(renderedIndex);
  if (!item || !host_.actions->canDragOut()) return;
  // Copied for the same reason as in openMenu: the entries can change before the drag is over.
  const QuickPasteItemSnapshot snapshot = *item;
  auto* drag = new QDrag(this);
  drag->setMimeData(host_.actions->dragData(snapshot));
  const QImage image = cells_->image(cardInputs(renderedIndex), devicePixelRatioF());
  drag->setPixmap(QPixmap::fromImage(image));
  drag->setHotSpot(QPoint(int(QuickPasteCardPresentation::kCardWidth / 2), 20));
  // The press ends here and not at a release, because the drag's own event loop takes over the
  // mouse and the release may not come to this widget.
  tracker_.cancel();
  pressedCell_.reset();
  host_.actions->dragStarted();
  // Returns only when the drag is over, which is why dragEnded can follow directly.
  drag->exec(Qt::CopyAction);
  host_.actions->dragEnded();
}

} // namespace olvu
