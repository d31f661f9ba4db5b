#pragma once

#include "foundation/clock.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace olvu {

enum class QuickPastePreviewAutoSaveStatus { Editing, Saved };

// One period of edit mode: the buffer is stored 2 s after the last change, and whatever is
// still pending when the period ends is stored before it ends, so no edit is lost. The save
// function is bound to the item being edited when the period begins, so a later item never
// receives this text. GUI thread only; the delay runs on the injected clock.
class PreviewAutoSave {
public:
  using Save = std::function<bool(const QString& text)>;
  static constexpr std::chrono::milliseconds kIdleDelay{2000};

  explicit PreviewAutoSave(Clock& clock);
  ~PreviewAutoSave();

  void begin(const QString& text, Save save);
  // A change: the text is now `length` characters long and `read` gives it. A keystroke costs
  // the change only: the text is read when it is saved, or compared with the saved one when
  // it is as long (typing back to the saved text shows it saved again).
  void edit(qsizetype length, std::function<QString()> read);
  void edit(const QString& text) {
    edit(text.size(), [text] { return text; });
  }
  // Stores pending text, then leaves edit mode. Returns false when a pending save failed.
  bool end();

  bool isEditing() const { return editing_; }
  // The text being edited (read from the editor while it differs from the saved one).
  QString text() const { return dirty_ && read_ ? read_() : lastSaved_; }
  QuickPastePreviewAutoSaveStatus status() const { return status_; }
  bool hasPendingSave() const;

  std::function<void(QuickPastePreviewAutoSaveStatus)> onStatusChanged;

private:
  bool saveIfNeeded();
  void setStatus(QuickPastePreviewAutoSaveStatus status);

  std::unique_ptr<Timer> timer_;
  Save save_;
  bool editing_ = false;
  bool hasSaved_ = false;
  bool dirty_ = false; // the text differs from the one last saved (or begun with)
  std::function<QString()> read_;
  QString lastSaved_;
  QuickPastePreviewAutoSaveStatus status_ = QuickPastePreviewAutoSaveStatus::Editing;
};

} // namespace olvu
