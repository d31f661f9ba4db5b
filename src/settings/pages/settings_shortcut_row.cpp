/*
 * Builds one editable shortcut line and keeps it in step with its binding to the model. A recorded
 * label, the restore button and the cancel button go through write(), which calls the binding's
 * setter, turns a refusal into a red note and then calls refresh(). refresh() reads the value back
 * through the getter, so the row shows what the model holds and not what was typed. The binding's
 * change signal and the recorder's state change also lead to refresh(). Refusals, ignored keys and
 * desktop conflicts share one note label and replace each other there.
 */
#include "settings/pages/settings_shortcut_row.h"

#include "foundation/app_localization.h"
#include "settings/pages/settings_general_rules.h"
#include "settings/pages/settings_tone_label.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_shortcut_tooltip.h"
#include "settings/shell/settings_style.h"
#include "settings/shell/shortcut_recorder_button.h"
#include "ui/interface_font.h"
#include "ui/symbol_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace olvu {
namespace {

// The row's symbol on a 28 pt tile in the palette's row fill.
class SymbolTile final : public QWidget {
public:
  SymbolTile(QString symbol, int size, int radius, double symbolSize, bool accent,
             QWidget* parent = nullptr)
      : QWidget(parent), symbol_(std::move(symbol)), radius_(radius), symbolSize_(symbolSize),
        accent_(accent) {
    setFixedSize(size, size);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
    const SettingsPalette palette = SettingsStyle::palette(dark);
    // The accent tile is a faint tint and the plain one the palette's row fill. Both are worked
    // out at each paint, so a repaint after a theme change picks up the new colours.
    const QColor fill =
        accent_ ? SettingsStyle::withOpacity(SettingsStyle::accentColor(), dark ? 0.18 : 0.10)
                : SettingsStyle::withOpacity(palette.rowFill, dark ? 0.72 : 1.0);
    SettingsPaint::fillRounded(p, QRectF(rect()), radius_, fill);
    const QRectF glyph(QPointF(0, 0), QSizeF(symbolSize_, symbolSize_));
    // Centres the glyph by moving its own centre onto the tile's: a 12 pt glyph in a 28 pt tile
    // has the centres (6, 6) and (14, 14), so it is shifted by (8, 8).
    SettingsPaint::drawSymbol(
        p, symbol_, glyph.translated(QRectF(rect()).center() - glyph.center()),
        accent_ ? SettingsStyle::accentColor() : SettingsPaint::secondaryLabel(dark));
  }

private:
  QString symbol_;
  int radius_;
  double symbolSize_;
  bool accent_;
};

SymbolButton* iconButton(const QString& symbol, const QString& name, Clock* clock) {
  auto* button = new SymbolButton(symbol, 12);
  button->setFixedSize(28, 28);
  button->setAccessibleName(name);
  button->setCursor(Qt::PointingHandCursor);
  if (clock) installSettingsShortcutTooltip(*button, name, *clock);
  return button;
}

} // namespace

QWidget* makeSettingsSymbolTile(const QString& symbol, bool accent) {
  return accent ? new SymbolTile(symbol, 30, 8, 14, true)
                : new SymbolTile(symbol, 28, 7, 12, false);
}

SettingsShortcutLinearRow::SettingsShortcutLinearRow(SettingsShortcutRowBinding binding,
                                                     std::function<QString(const QString&)> titleOf,
                                                     Clock* clock, QWidget* parent)
    : QWidget(parent), binding_(std::move(binding)), titleOf_(std::move(titleOf)) {
  setObjectName(QStringLiteral("shortcut-row-") + binding_.field);
  setMinimumHeight(54);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 9, 16, 9);
  outer->setSpacing(2);
  auto* row = new QHBoxLayout();
  row->setSpacing(12);
  row->addWidget(makeSettingsSymbolTile(binding_.systemImage, false));

  const QString title = AppLocalization::currentString(binding_.title);
  auto* titles = new QHBoxLayout();
  titles->setSpacing(8);
  auto* titleLabel = new SettingsToneLabel(title, SettingsToneLabel::Tone::Primary, 0.9);
  titleLabel->setFont(interfaceFont(13, QFont::Medium));
  status_ = new SettingsToneLabel({}, SettingsToneLabel::Tone::Secondary);
  status_->setObjectName(QStringLiteral("shortcut-status"));
  status_->setFont(interfaceFont(11, QFont::Medium));
  titles->addWidget(titleLabel, 0, Qt::AlignBaseline);
  titles->addWidget(status_, 0, Qt::AlignBaseline);
  titles->addStretch(1);
  row->addLayout(titles, 1);

  auto* controls = new QHBoxLayout();
  controls->setSpacing(7);
  recorder_ = new ShortcutRecorderButton(binding_.context);
  recorder_->setFixedSize(128, 34);
  recorder_->setAccessibleName(title);
  recorder_->setTitles(AppLocalization::currentString(QStringLiteral("点击录制")),
                       AppLocalization::currentString(QStringLiteral("按下快捷键...")));
  // Keeps the value from before the recording, which cancelRecording() writes back, and clears the
  // note of an earlier attempt.
  recorder_->setOnStartRecording([this] {
    original_ = binding_.get();
    setNote({});
  });
  recorder_->setWriter([this](const QString& label) { write(label); });
  connect(recorder_, &ShortcutRecorderButton::recordingChanged, this, [this] { refresh(); });
  connect(recorder_, &ShortcutRecorderButton::keyIgnored, this, [this](bool needsModifier) {
    setNote(shortcutIgnoredKeyNote(needsModifier, &AppLocalization::currentString));
  });
  const QString restoreName = AppLocalization::currentString(QStringLiteral("还原"));
  const QString cancelName = AppLocalization::currentString(QStringLiteral("取消"));
  auto* restore = iconButton(QStringLiteral("arrow.counterclockwise"), restoreName, clock);
  auto* cancel = iconButton(QStringLiteral("xmark"), cancelName, clock);
  restore_ = restore;
  cancel_ = cancel;
  connect(restore_, &QAbstractButton::clicked, this, &SettingsShortcutLinearRow::restoreDefault);
  connect(cancel_, &QAbstractButton::clicked, this, &SettingsShortcutLinearRow::cancelRecording);
  controls->addWidget(recorder_);
  controls->addWidget(restore_);
  controls->addWidget(cancel_);
  row->addLayout(controls);
  outer->addLayout(row);

  note_ = new SettingsToneLabel({}, SettingsToneLabel::Tone::Red);
  note_->setObjectName(QStringLiteral("shortcut-note"));
  note_->setFont(interfaceFont(11));
  note_->setAlignment(Qt::AlignRight);
  note_->hide();
  outer->addWidget(note_);

  // Without a signal the row refreshes only on its own writes and recording changes. The first
  // refresh() must come after all the widgets above exist, since it uses the recorder, the status
  // and both buttons.
  if (binding_.changed)
    connect(binding_.changed, &PublishedSignal::changed, this, [this] { refresh(); });
  refresh();
}

QString SettingsShortcutLinearRow::statusText() const {
  return status_->text();
}

// isHidden() tells whether the note itself was hidden, whatever its parents do, so a note set
// before the page is shown still counts.
QString SettingsShortcutLinearRow::noteText() const {
  return note_->isHidden() ? QString() : note_->text();
}

void SettingsShortcutLinearRow::setNote(const QString& note) {
  note_->setText(note);
  note_->setVisible(!note.isEmpty());
}

// No refusal clears the note; a refusal becomes its text, with titleOf_ supplying another row's
// title. refresh() follows in both cases, so after a refusal the recorder goes back to the label
// the getter reports.
void SettingsShortcutLinearRow::write(const QString& label) {
  const ShortcutChangeResult result = binding_.set ? binding_.set(label) : std::nullopt;
  setNote(result ? shortcutRefusalNote(*result, titleOf_, &AppLocalization::currentString)
                 : QString());
  refresh();
}

// Goes through write(), so even the default can be refused and leave a note. A running recording
// is ended after the write.
void SettingsShortcutLinearRow::restoreDefault() {
  write(binding_.defaultLabel);
  recorder_->cancelRecording();
}

// original_ is set when a recording starts, so this relies on one having started; refresh() keeps
// the cancel button hidden at other times. The note is cleared after the write because putting the
// old value back could itself set a refusal.
void SettingsShortcutLinearRow::cancelRecording() {
  write(original_);
  setNote({});
  recorder_->cancelRecording();
}

// When the field is no longer refused, only the desktop's own note is taken away: it is recognised
// by its text, so a refusal from write() or an ignored-key note stays. While the field is refused,
// the desktop's note replaces whatever was shown.
void SettingsShortcutLinearRow::refreshDesktopNote(const QStringList& refusedFields) {
  const QString note = AppLocalization::currentString(QStringLiteral("已被其他应用占用"));
  if (refusedFields.contains(binding_.field)) {
    setNote(note);
  } else if (noteText() == note) {
    setNote({});
  }
}

void SettingsShortcutLinearRow::refresh() {
  const QString shortcut = binding_.get ? binding_.get() : QString();
  recorder_->setShortcut(shortcut);
  const bool recording = recorder_->isRecording();
  status_->setText(AppLocalization::currentString(
      shortcutRowStatusKey(recording, shortcut, binding_.defaultLabel)));
  status_->setTone(recording || shortcut != binding_.defaultLabel
                       ? SettingsToneLabel::Tone::Accent
                       : SettingsToneLabel::Tone::Secondary);
  const bool isDefault = shortcut == binding_.defaultLabel;
  restore_->setEnabled(!isDefault);
  // The casts hold because iconButton() made both buttons as SymbolButton, while the members store
  // only the base type. The 0.35 opacity dims the symbol along with the disabled state.
  static_cast<SymbolButton*>(restore_)->setColor(SettingsStyle::withOpacity(
      SettingsPaint::secondaryLabel(SettingsPaint::prefersDarkSurfaces(*this)),
      isDefault ? 0.35 : 1.0));
  static_cast<SymbolButton*>(cancel_)->setColor(
      SettingsPaint::secondaryLabel(SettingsPaint::prefersDarkSurfaces(*this)));
  cancel_->setVisible(recording);
}

} // namespace olvu
