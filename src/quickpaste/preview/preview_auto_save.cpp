#include "quickpaste/preview/preview_auto_save.h"

namespace olvu {

PreviewAutoSave::PreviewAutoSave(Clock& clock)
    : timer_(clock.createTimer(Timer::Mode::SingleShot, [this] { saveIfNeeded(); })) {}

PreviewAutoSave::~PreviewAutoSave() = default;

void PreviewAutoSave::begin(const QString& text, Save save) {
  timer_->stop();
  save_ = std::move(save);
  editing_ = true;
  hasSaved_ = false;
  text_ = text;
  lastSaved_ = text;
  setStatus(QuickPastePreviewAutoSaveStatus::Editing);
}

void PreviewAutoSave::edit(const QString& text) {
  if (!editing_) return;
  text_ = text;
  if (hasSaved_)
    setStatus(text_ == lastSaved_ ? QuickPastePreviewAutoSaveStatus::Saved
                                  : QuickPastePreviewAutoSaveStatus::Editing);
  timer_->stop();
  if (hasPendingSave()) timer_->start(kIdleDelay);
}

bool PreviewAutoSave::hasPendingSave() const {
  return editing_ && save_ && text_ != lastSaved_;
}

bool PreviewAutoSave::saveIfNeeded() {
  if (!hasPendingSave()) return true;
  // A failed save keeps the buffer and the status; the next change tries again.
  if (!save_(text_)) return false;
  lastSaved_ = text_;
  hasSaved_ = true;
  setStatus(QuickPastePreviewAutoSaveStatus::Saved);
  return true;
}

bool PreviewAutoSave::end() {
  timer_->stop();
  const bool saved = saveIfNeeded();
  editing_ = false;
  hasSaved_ = false;
  save_ = nullptr;
  text_.clear();
  lastSaved_.clear();
  setStatus(QuickPastePreviewAutoSaveStatus::Editing);
  return saved;
}

void PreviewAutoSave::setStatus(QuickPastePreviewAutoSaveStatus status) {
  if (status_ == status) return;
  status_ = status;
  if (onStatusChanged) onStatusChanged(status);
}

} // namespace olvu
