/*
 * Keeps a label's text colour in step with its tone and with the light or dark surface behind it.
 * The constructor, setTone, palette and parent changes and each show all end in recolour, which
 * works out the colour from tone_ and opacity_ and stores it in the label's own palette.
 */
#include "settings/pages/settings_tone_label.h"

#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"

#include <QEvent>

namespace olvu {

SettingsToneLabel::SettingsToneLabel(const QString& text, Tone tone, double opacity,
                                     QWidget* parent)
    : QLabel(text, parent), tone_(tone), opacity_(opacity) {
  // Inside a button a label would take the button's text role and ignore its tone.
  setForegroundRole(QPalette::WindowText);
  recolour();
}

void SettingsToneLabel::setTone(Tone tone, double opacity) {
  tone_ = tone;
  opacity_ = opacity;
  recolour();
}

void SettingsToneLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) recolour();
  QLabel::changeEvent(event);
}

void SettingsToneLabel::showEvent(QShowEvent* event) {
  // Light or dark is judged from this widget, so it is judged again here in case the answer has
  // changed since the constructor ran.
  recolour();
  QLabel::showEvent(event);
}

void SettingsToneLabel::recolour() {
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  QColor c;
  switch (tone_) {
  case Tone::Primary:
    c = SettingsPaint::primaryLabel(dark, opacity_);
    break;
  case Tone::Secondary:
    c = SettingsStyle::withOpacity(SettingsPaint::secondaryLabel(dark), opacity_);
    break;
  case Tone::Accent:
    c = SettingsStyle::withOpacity(SettingsStyle::accentColor(), opacity_);
    break;
  case Tone::Red:
    // The red, orange and green tones are fixed: neither the colour scheme nor opacity_ alters
    // them.
    c = QColor(255, 59, 48);
    break;
  case Tone::Orange:
    c = QColor(255, 149, 0);
    break;
  case Tone::Green:
    c = QColor(52, 199, 89);
    break;
  }
  QPalette p = palette();
  // setPalette raises a PaletteChange, which comes back here through changeEvent; this comparison
  // ends that second pass and prevents endless recursion.
  if (p.color(QPalette::WindowText) == c) return;
  p.setColor(QPalette::WindowText, c);
  setPalette(p);
}

} // namespace olvu
