/*
 * Builds the bar's row of buttons and carries data both ways between them and the notebook state.
 * Going out, a change in one of the observed values or a call to setColors ends in refresh, which
 * turns the state into button specs and applies them. Coming back, a click reaches perform, which
 * changes the state, calls an action bound on it or emits a signal for the owner. The buttons hold
 * no state of the notebook themselves, so a press shows its effect only once the state has
 * changed.
 */
#include "features/notebook/calculator_top_bar.h"

#include "features/notebook/calculator_top_bar_buttons.h"
#include "features/notebook/calculator_window_state.h"
#include "foundation/app_localization.h"

#include <QHBoxLayout>

namespace olvu {

CalculatorTopBar::CalculatorTopBar(CalculatorWindowState& state, Clock& clock, QWidget* parent)
    : QWidget(parent), state_(state) {
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 6, 16, 0);
  row->setSpacing(10);
  close_ = new CalculatorTopBarCloseButton(clock, this);
  connect(close_, &QAbstractButton::clicked, this, &CalculatorTopBar::closeRequested);
  row->addWidget(close_, 0, Qt::AlignVCenter);
  row->addStretch(1);
  // Only each spec's action and position are used here, so default inputs will do; titles, icons
  // and tints arrive with refresh. The append order matters, because button() finds a button by
  // its place in this list.
  for (const CalculatorTopBarButtonSpec& spec : calculatorTopBarButtons({})) {
    auto* button = new CalculatorTopBarActionButton(clock, this);
    button->setAction([this, action = spec.action] { perform(action); });
    buttons_.append(button);
    row->addWidget(button, 0, Qt::AlignVCenter);
  }

  // These are the six values refresh reads. The list goes through their common base because their
  // value types differ; a new input to the specs must be added here too, or the bar will not
  // follow it.
  for (PublishedSignal* value : std::initializer_list<PublishedSignal*>{
           &state_.fontScale, &state_.isPinned, &state_.canUndo, &state_.canRedo, &state_.text,
           &state_.isResultColumnVisible})
    value->observe(this, [this] { refresh(); });
}

// Uses the enum value as the index: Undo is 3 and so gets the fourth button. This holds only while
// calculatorTopBarButtons lists the actions in enum order, one entry for each.
CalculatorTopBarActionButton& CalculatorTopBar::button(CalculatorTopBarAction action) const {
  return *buttons_.at(int(action));
}

void CalculatorTopBar::setColors(ColorScheme scheme, const QColor& accent,
                                 const QColor& primaryText) {
  scheme_ = scheme;
  accent_ = accent;
  primaryText_ = primaryText;
  // The close button takes no tint, so the scheme is all it needs and refresh leaves it alone.
  close_->setColorScheme(scheme);
  for (auto* button : buttons_)
    button->setColorScheme(scheme);
  refresh();
}

void CalculatorTopBar::refresh() {
  const CalculatorTopBarInputs inputs{state_.fontScale(),       state_.isPinned(),
                                      state_.canUndo(),         state_.canRedo(),
                                      !state_.text().isEmpty(), state_.isResultColumnVisible()};
  QColor secondary = primaryText_;
  // Scales the text colour's own alpha instead of replacing it: a primary text at 0.5 gives 0.36.
  secondary.setAlphaF(0.72f * primaryText_.alphaF());
  for (const CalculatorTopBarButtonSpec& spec : calculatorTopBarButtons(inputs)) {
    const QColor tint = spec.tint == CalculatorTopBarTint::Accent ? accent_ : secondary;
    button(spec.action).apply(spec, AppLocalization::currentString(spec.title), tint);
  }
}

void CalculatorTopBar::perform(CalculatorTopBarAction action) {
  auto call = [](const std::function<void()>& f) {
    // The state's actions are empty functions until someone binds them, and calling an empty
    // std::function throws.
    if (f) f();
  };
  switch (action) {
  case CalculatorTopBarAction::SmallerText:
    // updateFontScale clamps the result, so no range check is needed here: from 0.85 this asks for
    // 0.75 and gets 0.8.
    state_.updateFontScale(state_.fontScale() - 0.1);
    break;
  case CalculatorTopBarAction::LargerText:
    state_.updateFontScale(state_.fontScale() + 0.1);
    break;
  case CalculatorTopBarAction::Pin:
    call(state_.pinToggleAction);
    break;
  case CalculatorTopBarAction::Undo:
    call(state_.undoAction);
    break;
  case CalculatorTopBarAction::Redo:
    call(state_.redoAction);
    break;
  case CalculatorTopBarAction::Clear:
    call(state_.clearAction);
    break;
  case CalculatorTopBarAction::ExportMarkdown:
    Q_EMIT exportRequested();
    break;
  case CalculatorTopBarAction::ToggleResults:
    state_.isResultColumnVisible.set(!state_.isResultColumnVisible());
    break;
  }
}

} // namespace olvu
