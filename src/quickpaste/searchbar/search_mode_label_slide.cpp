/*
 * Animates labels between two layouts of a bar by drawing pictures of them on an overlay. The
 * caller takes frames() before changing the bar and hands them to slide() once the new layout is
 * in place; slide() compares them with the frames of that moment, freezes the labels that moved
 * and starts the timer. Each tick repaints from the elapsed time until finish() hands painting
 * back to the labels.
 */
#include "quickpaste/searchbar/search_mode_label_slide.h"

#include "quickpaste/searchbar/search_mode_label.h"

#include <QPainter>

namespace olvu {

namespace {

using namespace std::chrono_literals;

// The factor is not clamped, so a progress above 1 carries the rectangle beyond its target.
QRectF between(const QRect& from, const QRect& to, double t) {
  const auto mix = [t](double a, double b) { return a + (b - a) * t; };
  return {mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
          mix(from.height(), to.height())};
}

// A label put away (the old button, the old head of the field); a new one added to a shown
// bar is not shown yet, but is no less there.
bool isGone(const QWidget* label) {
  return label->isHidden() && label->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

} // namespace

Easing SearchModeLabelSlide::easing(bool reduceMotion) {
  return Easing::spring(reduceMotion ? 0.18 : 0.34, 0.88);
}

SearchModeLabelSlide::SearchModeLabelSlide(Clock& clock, QWidget* bar)
    : QWidget(bar), clock_(clock) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  hide();
  timer_ = clock_.createTimer(Timer::Mode::Repeating, [this] { tick(); });
}

SearchModeLabelSlide::~SearchModeLabelSlide() = default;

QMap<int, QRect> SearchModeLabelSlide::frames(QWidget* bar) {
  QMap<int, QRect> frames;
  for (SearchModeLabel* label : bar->findChildren<SearchModeLabel*>()) {
    if (isGone(label)) continue;
    // Frames are keyed by mode, which is how an inactive button and the field's label for the same
    // mode count as one moving thing.
    frames.insert(int(label->mode()), QRect(label->mapTo(bar, QPoint()), label->size()));
  }
  return frames;
}

void SearchModeLabelSlide::slide(const QMap<int, QRect>& before, const Easing& easing) {
  // Ending the old slide first lets its labels paint again before they are measured and grabbed;
  // it happens even if the new easing is instant.
  finish();
  if (easing.isInstant()) return;
  QWidget* bar = parentWidget();
  const QMap<int, QRect> after = frames(bar);
  for (SearchModeLabel* label : bar->findChildren<SearchModeLabel*>()) {
    const int mode = int(label->mode());
    // A mode missing from the earlier frames has no starting point, and one that did not move
    // needs no picture.
    if (isGone(label) || !before.contains(mode) || before[mode] == after[mode]) continue;
    // The picture is grabbed while the label may still paint, before its updates are switched off.
    Move move{label, label->grab(), before[mode], after[mode]};
    // The label stays in its layout but unseen: this draws it on its way.
    label->setUpdatesEnabled(false);
    moves_.insert(mode, std::move(move));
  }
  if (moves_.isEmpty()) return;
  easing_ = easing;
  start_ = clock_.monotonic();
  setGeometry(bar->rect());
  raise();
  show();
  timer_->start(16ms);
  update();
}

std::optional<QRectF> SearchModeLabelSlide::currentFrame(int mode) const {
  const auto it = moves_.find(mode);
  if (it == moves_.end()) return std::nullopt;
  const double t = easing_.progress(clock_.monotonic() - start_);
  return between(it->from, it->to, t);
}

void SearchModeLabelSlide::tick() {
  if (clock_.monotonic() - start_ >= easing_.duration) {
    finish();
    return;
  }
  update();
}

// Also called when nothing slides: stopping, clearing and hiding then change nothing.
void SearchModeLabelSlide::finish() {
  timer_->stop();
  for (auto& move : moves_) {
    // The guarded pointer is null if the label was destroyed during the slide.
    if (move.label) {
      move.label->setUpdatesEnabled(true);
      move.label->update();
    }
  }
  moves_.clear();
  hide();
}

void SearchModeLabelSlide::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (auto it = moves_.cbegin(); it != moves_.cend(); ++it) {
    // The picture is stretched to the current frame, so a label changing size is scaled rather
    // than laid out again.
    if (const auto frame = currentFrame(it.key()))
      painter.drawPixmap(*frame, it->picture, QRectF(it->picture.rect()));
  }
}

} // namespace olvu
