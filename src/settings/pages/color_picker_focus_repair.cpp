/*
 * Turns a request into one delayed call of the raise callback. The request starts a single-shot
 * timer, and when it fires the dialog's visibility is checked again; the outcome sets one of two
 * flags that block further requests.
 */
#include "settings/pages/color_picker_focus_repair.h"

#include <QTimer>

namespace olvu {

ColorPickerFocusRepair::ColorPickerFocusRepair(std::function<bool()> pickerVisible,
                                               std::function<void()> raisePreview, QObject* parent)
    : QObject(parent), pickerVisible_(std::move(pickerVisible)),
      raisePreview_(std::move(raisePreview)), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  timer_->setInterval(kDelay);
  connect(timer_, &QTimer::timeout, this, &ColorPickerFocusRepair::due);
}

bool ColorPickerFocusRepair::isPending() const {
  return timer_->isActive();
}

void ColorPickerFocusRepair::request() {
  if (!pickerVisible_ || !pickerVisible_()) return;
  if (repaired_ || stale_ || timer_->isActive()) return;
  timer_->start();
}

void ColorPickerFocusRepair::reset() {
  timer_->stop();
  stale_ = false;
  repaired_ = false;
}

void ColorPickerFocusRepair::due() {
  if (!pickerVisible_ || !pickerVisible_()) {
    stale_ = true;
    return;
  }
  // Set before the callback runs, so a request made from inside it starts no second timer.
  repaired_ = true;
  if (raisePreview_) raisePreview_();
}

} // namespace olvu
