#pragma once

#include "platform/key_modifier_mapping.h"

#include <QAbstractButton>

#include <functional>

namespace olvu {

// Sets a shortcut by pressing it. A click starts recording: the button takes an active grab
// of the keyboard, so a combination that Olvu or another client has grabbed for the whole
// desktop reaches the button instead of firing. The first key press that makes a shortcut is
// written (as glyphs, mapped for the row's context: global rows read Ctrl as ⌃ and Super as
// ⌘, rows of Olvu's own windows read Ctrl as ⌘) and ends the recording; modifiers alone and
// other keys are swallowed (`keyIgnored` says which, so the owner can say why); Esc, a second
// click, hiding or the window losing focus end it without a change. One recorder records at a
// time: starting one ends the recording of another. The shown shortcut goes through the key
// display function. GUI thread.
class ShortcutRecorderButton final : public QAbstractButton {
  Q_OBJECT
public:
  ShortcutRecorderButton(KeyMappingContext context, QWidget* parent = nullptr);
  ~ShortcutRecorderButton() override;

  void setShortcut(const QString& glyphs);
  QString shortcut() const { return shortcut_; }
  void setTitles(const QString& emptyTitle, const QString& recordingTitle);
  // The binding's write of a recorded shortcut.
  void setWriter(std::function<void(const QString&)> writer) { write_ = std::move(writer); }
  // Runs just before a recording begins (the owner remembers the shortcut to restore).
  void setOnStartRecording(std::function<void()> callback) { onStart_ = std::move(callback); }

  bool isRecording() const { return recording_; }
  bool holdsKeyboardGrab() const;
  // The title shown now.
  QString displayTitle() const;
  void startRecording();
  void stopRecording();
  // Ends a recording from outside on the next turn of the event loop (after the owner wrote
  // the shortcut it wants).
  void cancelRecording();

  QSize sizeHint() const override;

Q_SIGNALS:
  void recordingChanged(bool recording);
  // A key press that makes no shortcut was swallowed: a letter or digit without a modifier
  // (`needsModifier`), or a key no shortcut uses.
  void keyIgnored(bool needsModifier);

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  KeyMappingContext context_;
  QString shortcut_;
  QString emptyTitle_;
  QString recordingTitle_;
  std::function<void(const QString&)> write_;
  std::function<void()> onStart_;
  bool recording_ = false;
  QWidget* grabbed_ = nullptr;
};

} // namespace olvu
