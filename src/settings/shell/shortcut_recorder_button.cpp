/*
 * Records a shortcut from the keyboard and draws the button that shows it. A click toggles
 * recording_; while it is set, the button holds the keyboard grab and filters its window's events,
 * and key presses are turned into a HotKeyOption instead of working the button. Every way out goes
 * through stopRecording, except destruction, which only gives the grab back. A pointer shared by
 * all recorders names the active one, so a new recording can end the previous one.
 */
#include "settings/shell/shortcut_recorder_button.h"

#include "model/hot_key_option.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "ui/interface_font.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace olvu {
namespace {

bool isModifierKey(int key) {
  switch (key) {
  case Qt::Key_Control:
  case Qt::Key_Shift:
  case Qt::Key_Alt:
  case Qt::Key_Meta:
  case Qt::Key_Super_L:
  case Qt::Key_Super_R:
  case Qt::Key_Hyper_L:
  case Qt::Key_Hyper_R:
  case Qt::Key_AltGr:
  case Qt::Key_CapsLock:
  case Qt::Key_NumLock:
    return true;
  default:
    return false;
  }
}

// The one recorder recording now.
QPointer<ShortcutRecorderButton>& currentRecorder() {
  // The QPointer turns null when its recorder is destroyed, so the next start cannot reach a dead
  // button.
  static QPointer<ShortcutRecorderButton> current;
  return current;
}

bool isLetterOrDigit(int key) {
  return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
}

} // namespace

ShortcutRecorderButton::ShortcutRecorderButton(KeyMappingContext context, QWidget* parent)
    : QAbstractButton(parent), context_(context) {
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(128, 38);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (recording_)
      stopRecording();
    else
      startRecording();
  });
}

ShortcutRecorderButton::~ShortcutRecorderButton() {
  // Only the grab is released here, and recordingChanged is not emitted from a button being
  // destroyed.
  if (grabbed_) grabbed_->releaseKeyboard();
}

void ShortcutRecorderButton::setShortcut(const QString& glyphs) {
  shortcut_ = glyphs;
  update();
}

void ShortcutRecorderButton::setTitles(const QString& emptyTitle, const QString& recordingTitle) {
  emptyTitle_ = emptyTitle;
  recordingTitle_ = recordingTitle;
  update();
}

bool ShortcutRecorderButton::holdsKeyboardGrab() const {
  // Another widget may have taken the grab since, so the button's own record is checked against
  // Qt's current grabber.
  return grabbed_ && QWidget::keyboardGrabber() == this;
}

QString ShortcutRecorderButton::displayTitle() const {
  if (recording_) return recordingTitle_;
  if (shortcut_.isEmpty()) return emptyTitle_;
  return shortcutDisplayText(shortcut_, context_);
}

void ShortcutRecorderButton::startRecording() {
  if (recording_) return;
  // The other recorder stops before this one claims the slot and the grab, so its clean-up is
  // finished by the time this recording begins.
  if (ShortcutRecorderButton* other = currentRecorder(); other && other != this)
    other->stopRecording();
  currentRecorder() = this;
  // Runs while recording_ is still false and shortcut_ still holds the old value, which is what
  // the owner needs to remember.
  if (onStart_) onStart_();
  recording_ = true;
  setFocus(Qt::OtherFocusReason);
  grabKeyboard();
  grabbed_ = this;
  if (window()) window()->installEventFilter(this);
  update();
  Q_EMIT recordingChanged(true);
}

void ShortcutRecorderButton::stopRecording() {
  // The clean-up stands before the recording_ check, so it also runs on an idle button, for
  // example from hideEvent. Only a real end of a recording gets past the check and emits the
  // signal.
  if (grabbed_) {
    releaseKeyboard();
    grabbed_ = nullptr;
  }
  if (window()) window()->removeEventFilter(this);
  if (currentRecorder() == this) currentRecorder() = nullptr;
  if (!recording_) return;
  recording_ = false;
  update();
  Q_EMIT recordingChanged(false);
}

void ShortcutRecorderButton::cancelRecording() {
  // The button is also the timer's receiver, so the call is dropped if the button is gone by then.
  QTimer::singleShot(0, this, [self = QPointer<ShortcutRecorderButton>(this)] {
    if (self) self->stopRecording();
  });
}

void ShortcutRecorderButton::keyPressEvent(QKeyEvent* event) {
  if (!recording_) {
    QAbstractButton::keyPressEvent(event);
    return;
  }
  event->accept();
  // Escape is tested before the key is looked up as a shortcut, so it cannot be recorded itself.
  if (event->key() == Qt::Key_Escape) {
    stopRecording();
    return;
  }
  // Pressing Ctrl on the way to Ctrl+K arrives as a key press of its own; it is passed over
  // without keyIgnored, and the recording waits for the next key.
  if (isModifierKey(event->key())) return;
  const std::optional<HotKeyOption> option =
      HotKeyOption::option(HotKeyEvent::fromQt(*event, context_));
  if (!option) {
    Q_EMIT keyIgnored(isLetterOrDigit(event->key()));
    return;
  }
  shortcut_ = option->label;
  // The write comes before stopRecording, so listeners to recordingChanged(false) find the new
  // shortcut already stored.
  if (write_) write_(option->label);
  stopRecording();
}

void ShortcutRecorderButton::keyReleaseEvent(QKeyEvent* event) {
  if (recording_) {
    event->accept();
    return;
  }
  QAbstractButton::keyReleaseEvent(event);
}

void ShortcutRecorderButton::hideEvent(QHideEvent* event) {
  stopRecording();
  QAbstractButton::hideEvent(event);
}

void ShortcutRecorderButton::focusOutEvent(QFocusEvent* event) {
  // The window losing focus to another one ends the recording; focus moving inside the
  // window while the grab holds does not happen.
  if (recording_ && event->reason() == Qt::ActiveWindowFocusReason) stopRecording();
  QAbstractButton::focusOutEvent(event);
}

bool ShortcutRecorderButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window() && recording_ &&
      (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide))
    stopRecording();
  // The window's event is only observed and still goes on to the window.
  return QAbstractButton::eventFilter(watched, event);
}

QSize ShortcutRecorderButton::sizeHint() const {
  return QSize(128, 38);
}

void ShortcutRecorderButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  const QColor accent = SettingsStyle::accentColor();
  const QRectF area(rect());
  // While idle the fill is the label colour at 0.08 * 0.6 = 0.048 opacity.
  const QColor fill = recording_ ? SettingsStyle::withOpacity(accent, 0.14)
                                 : SettingsPaint::primaryLabel(dark, 0.08 * 0.6);
  SettingsPaint::fillRounded(painter, area, 16, fill);
  const QFont font = interfaceFont(13, QFont::Medium);
  painter.setFont(font);
  painter.setPen(recording_ ? accent : SettingsPaint::primaryLabel(dark));
  // The text is inset by 12 on both sides, so it is elided to the width less 24: 104 at the
  // minimum width of 128.
  painter.drawText(area.adjusted(12, 0, -12, 0), Qt::AlignCenter,
                   SettingsPaint::elided(displayTitle(), font, area.width() - 24));
}

} // namespace olvu
