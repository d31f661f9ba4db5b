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
  dirty_ = false;
  read_ = nullptr;
  lastSaved_ = text;
  setStatus(QuickPastePreviewAutoSaveStatus::Editing);
}

void PreviewAutoSave::edit(qsizetype length, std::function<QString()> read) {
  if (!editing_) return;
  read_ = std::move(read);
  // Only a text as long as the saved one can be the same: reading it is needed only then.
  dirty_ = length != lastSaved_.size() || read_() != lastSaved_;
  if (hasSaved_)
    setStatus(dirty_ ? QuickPastePreviewAutoSaveStatus::Editing
                     : QuickPastePreviewAutoSaveStatus::Saved);
  timer_->stop();
  if (hasPendingSave()) timer_->start(kIdleDelay);
}

bool PreviewAutoSave::hasPendingSave() const {
  return editing_ && save_ && dirty_ && read_;
}

bool PreviewAutoSave::saveIfNeeded() {
  if (!hasPendingSave()) return true;
  // A failed save keeps the buffer and the status; the next change tries again.
  const QString text = read_();
  if (!save_(text)) return false;
  lastSaved_ = text;
  dirty_ = false;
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
  dirty_ = false;
  read_ = nullptr;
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
