/*
 * Loads, guards and stores the notebook's values. The constructor repairs what was saved and only
 * then hooks handleTextChange to the text, so from that point each later edit passes through
 * line-end repair, the length limit, storage and the save status, in that order. Font scale and
 * column width take a simpler path: their update methods clamp, ignore tiny differences, then
 * publish and store the same number. Importing text goes through the ordinary text path and adds a
 * focus request.
 */
#include "features/notebook/calculator_window_state.h"

#include "features/notebook/calculator_notebook_text.h"
#include "foundation/app_localization.h"
#include "foundation/preferences.h"
#include "foundation/text/graphemes.h"

#include <algorithm>
#include <cmath>

namespace olvu {

namespace {
// Differences this small are rounding noise of repeated +0.1 steps or drags, not changes.
constexpr double kChangeTolerance = 0.001;

// Only a stored number counts: a text under a number key is a damaged value, not a setting.
std::optional<double> storedNumber(const Preferences& defaults, const QString& key) {
  // A string such as "1.2" fails isDouble and gives nothing, so the caller falls back to its
  // default.
  const QJsonValue value = defaults.value(key);
  if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
  return value.toDouble();
}
} // namespace

CalculatorWindowState::CalculatorWindowState(Preferences& defaults, Clock& clock, QObject* parent)
    : QObject(parent), defaults_(defaults), clock_(clock) {
  QString loaded;
  if (defaults_.contains(kTextKey)) {
    // An emptied notebook stays empty: the sample is for a first launch only.
    loaded = defaults_.string(kTextKey).value_or(QString());
  } else {
    loaded = kSampleText;
    defaults_.set(kTextKey, loaded);
  }
  // Stored by an older editor or by hand: other line ends would make the editor's lines and
  // the evaluated ones disagree.
  const QString unified = notebook_text::withLineFeeds(loaded);
  // Noted before the cut, because afterwards the length no longer shows that anything was removed.
  const bool wasRepaired = unified != loaded || text::graphemeCount(unified) > kCharacterLimit;
  loaded = text::graphemePrefix(unified, kCharacterLimit);
  text.set(loaded);

  // A stored 3.0 loads as 1.6 and a missing or damaged value as 0.85.
  fontScale.set(std::clamp(storedNumber(defaults_, kFontScaleKey).value_or(kDefaultFontScale),
                           kMinimumFontScale, kMaximumFontScale));
  // Only the minimum can be enforced here; the upper bound depends on the document's width, which
  // updateResultColumnWidth receives.
  resultColumnWidth.set(
      std::max(storedNumber(defaults_, kResultColumnWidthKey).value_or(kDefaultResultColumnWidth),
               kMinimumResultColumnWidth));
  if (wasRepaired) defaults_.set(kTextKey, loaded);
  defaults_.set(kFontScaleKey, fontScale());
  defaults_.set(kResultColumnWidthKey, resultColumnWidth());

  // Hooked last on purpose: earlier, setting the loaded text would count as an edit, store it
  // again and show the editing status at launch.
  text.setAfterSet([this] { handleTextChange(); });
}

CalculatorWindowState::~CalculatorWindowState() {
  // The pending call captures this object, so it must not fire after destruction.
  saveStatusSwitch_.cancel();
}

void CalculatorWindowState::handleTextChange() {
  // The repairs below set the text from within its own change handler; the flag stops that inner
  // change from being handled a second time.
  if (isRepairingText_) return;
  const QString unified = notebook_text::withLineFeeds(text());
  if (unified != text()) {
    isRepairingText_ = true;
    text.set(unified);
    isRepairingText_ = false;
  }
  // Counts user-perceived characters, so an emoji made of several code points uses one of the
  // 10,000 and is not split by the cut.
  if (text::graphemeCount(text()) > kCharacterLimit) {
    // The cut leaves the stored text as it was until the next accepted change.
    isRepairingText_ = true;
    text.set(text::graphemePrefix(text(), kCharacterLimit));
    isRepairingText_ = false;
    return;
  }
  defaults_.set(kTextKey, text());
  // Each edit restarts the delay: with changes at 0 and 500 ms, the status turns to saved at 1200
  // ms, not at 700.
  saveStatusSwitch_.cancel();
  saveStatus.set(SaveStatus::Editing);
  saveStatusSwitch_ = DelayedCall::schedule(clock_, this, kSaveStatusDelay,
                                            [this] { saveStatus.set(SaveStatus::Saved); });
}

// The 31-character sample leaves 9,969. The floor of zero covers a reader that asks while an
// overlong text has not yet been cut.
qsizetype CalculatorWindowState::remainingCharacters() const {
  return std::max<qsizetype>(kCharacterLimit - text::graphemeCount(text()), 0);
}

QString CalculatorWindowState::characterCountText() const {
  // Decimal digits without grouping, whatever the locale.
  return AppLocalization::currentFormattedString(QStringLiteral("剩余:%@"),
                                                 {QString::number(remainingCharacters())});
}

// Replaces all three at once; the pin's action is not among them and is assigned separately.
void CalculatorWindowState::bindEditorActions(std::function<void()> undo,
                                              std::function<void()> redo,
                                              std::function<void()> clear) {
  undoAction = std::move(undo);
  redoAction = std::move(redo);
  clearAction = std::move(clear);
}

void CalculatorWindowState::updateEditAvailability(bool undoAvailable, bool redoAvailable) {
  canUndo.set(undoAvailable);
  canRedo.set(redoAvailable);
}

void CalculatorWindowState::updateFontScale(double scale) {
  const double clamped = std::clamp(scale, kMinimumFontScale, kMaximumFontScale);
  if (std::abs(clamped - fontScale()) <= kChangeTolerance) return;
  fontScale.set(clamped);
  defaults_.set(kFontScaleKey, clamped);
}

// A width of 600 leaves 600 - 260 - 28 = 312 for results. A width of 300 is first raised to 368,
// which leaves exactly the minimum, 80.
double CalculatorWindowState::maximumResultColumnWidth(double availableWidth) {
  return std::max(std::max(availableWidth, kMinimumDocumentWidth) - kMinimumTextColumnWidth -
                      kColumnGap,
                  kMinimumResultColumnWidth);
}

void CalculatorWindowState::updateResultColumnWidth(double width, double availableWidth) {
  // The upper bound is never below the minimum, so the two limits cannot conflict: at a width of
  // 600, asking for 400 gives 312 and asking for 50 gives 80.
  const double clamped = std::min(std::max(width, kMinimumResultColumnWidth),
                                  maximumResultColumnWidth(availableWidth));
  if (std::abs(clamped - resultColumnWidth()) <= kChangeTolerance) return;
  resultColumnWidth.set(clamped);
  defaults_.set(kResultColumnWidthKey, clamped);
}

void CalculatorWindowState::appendImportedText(const QString& imported) {
  if (imported.isEmpty()) return;
  QString joined = text();
  // Adds a line feed only where one is missing: "a" with "b" becomes "a", line feed, "b", while an
  // empty notebook gets no blank first line.
  if (!joined.isEmpty() && !joined.endsWith(QLatin1Char('\n'))) joined += QLatin1Char('\n');
  joined += imported;
  // Cut before setting, because handleTextChange returns without storing when it has to cut, and
  // the import would then not be saved. What is lost is the end of the imported text, as long as
  // the notebook itself was within the limit.
  text.set(text::graphemePrefix(joined, kCharacterLimit));
  // Counting up gives a new value each time, so two imports in a row are two distinct requests.
  focusRequestToken.set(focusRequestToken() + 1);
}

} // namespace olvu
