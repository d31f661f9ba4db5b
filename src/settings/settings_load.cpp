/*
 * Turns a stored settings row into two results: the values to show and a repaired row to store.
 * Loader starts with two copies of the row, and each rule reads row_, fills shown_ and, where its
 * policy says so, corrects row_ through repair, which also sets changed_. The two copies can
 * differ on purpose, since some invalid values are replaced for display while the stored text or
 * number stays. run applies the rules group by group, then moves both copies and the pet's
 * placements into the result.
 */
#include "settings/settings_load.h"

#include "foundation/text/trimming.h"
#include "model/app_settings_ranges.h"
#include "model/hot_key_option.h"
#include "model/quick_paste_appearance.h"

#include <QSet>

#include <algorithm>

namespace olvu::SettingsLoad {
namespace {

using text::trimmedWhitespaceAndNewlines;

// Required and optional row fields read alike: a required one is always present.
template <class T> std::optional<T> present(const T& value) {
  return value;
}
// Overload resolution prefers this more specialised form for optional fields, so they are not
// wrapped in a second optional.
template <class T> std::optional<T> present(const std::optional<T>& value) {
  return value;
}

// A field's creation default, from the settings table: what a repair falls back to.
template <class Field> auto defaultOf(Field AppSettings::*field) {
  // Built once for each field type. The result is dereferenced, so a field passed here must have a
  // value in a freshly created AppSettings; one that is absent by default must not be used with
  // this helper.
  static const AppSettings defaults;
  return *present(defaults.*field);
}

// One pass over the row: each rule fills the shown value and, where the rule says so,
// writes the repaired value into the row.
class Loader {
public:
  // The inputs are held by reference and must outlive the loader; resolve meets this by running it
  // within a single expression.
  Loader(const AppSettings& stored, const SettingsLoadInputs& inputs)
      : inputs_(inputs), shown_(stored), row_(stored) {}

  SettingsLoadResult run();

private:
  template <class Field, class Value> void repair(Field AppSettings::*field, const Value& value) {
    // Comparing first keeps changed_ false for a row that is already in order. An absent optional
    // differs from every value, so it is filled in and counts as a change.
    if (present(row_.*field) == std::optional(value)) return;
    row_.*field = value;
    changed_ = true;
  }

  // Absent text and text that HotKeyOption cannot parse both give the fallback; otherwise the
  // parsed option's own label is shown, not the stored spelling.
  QString label(const std::optional<QString>& text, const QString& fallback) const {
    const auto option = text ? HotKeyOption::parse(*text) : std::nullopt;
    return option ? option->label : fallback;
  }

  // Affects the shown value alone: text that cannot be parsed shows the default while the row
  // keeps it.
  template <class Field> void plainShortcut(Field AppSettings::*field) {
    const auto stored = present(row_.*field);
    shown_.*field = label(stored, defaultOf(field));
  }

  // `legacy`: former defaults, replaced by today's.
  template <class Field>
  void migratedShortcut(Field AppSettings::*field, const QSet<QString>& legacy) {
    const QString fallback = defaultOf(field);
    const QString trimmed = trimmedWhitespaceAndNewlines(present(row_.*field).value_or(QString()));
    // Trimming comes before the lookup, so "⌃⌘A" stored with a trailing space still counts as a
    // former default. Other text is the user's own and stays in the row untouched, even if label
    // has to show the fallback for it.
    if (!trimmed.isEmpty() && !legacy.contains(trimmed)) {
      shown_.*field = label(trimmed, fallback);
      return;
    }
    // Reached for absent, blank or former default text; here the shown value and the row both move
    // to the current default.
    shown_.*field = fallback;
    repair(field, fallback);
  }

  // `legacy`: former defaults, replaced by `fallback` (the creation default unless given).
  template <class Field>
  QString colour(Field AppSettings::*field, const QSet<QString>& legacy = {},
                 const std::optional<QString>& fallbackGiven = std::nullopt) {
    const QString fallback = fallbackGiven.value_or(defaultOf(field));
    const QString trimmed = trimmedWhitespaceAndNewlines(present(row_.*field).value_or(QString()));
    // The lookup ignores case but the kept text does not change case: " d5d5d5 " matches a listed
    // "D5D5D5" and is replaced, while " a1b2c3 " is stored as "a1b2c3". Entries in `legacy` must
    // therefore be upper case.
    const QString value =
        !trimmed.isEmpty() && !legacy.contains(trimmed.toUpper()) ? trimmed : fallback;
    shown_.*field = value;
    repair(field, value);
    return value;
  }

  // A switch that is on by default: absent means on; the row gets the value written only when
  // `writeWhenAbsent`. A stored off is the user's choice and is kept as it is.
  void onByDefault(std::optional<bool> AppSettings::*field, bool writeWhenAbsent) {
    // With `writeWhenAbsent` false an absent field stays absent in the row, and so keeps following
    // the default if that changes.
    shown_.*field = (row_.*field).value_or(defaultOf(field));
    if (writeWhenAbsent && !(row_.*field)) repair(field, defaultOf(field));
  }
  // A switch that is off by default: on only when stored on.
  void offByDefault(std::optional<bool> AppSettings::*field, bool write) {
    // With `write` true an absent field is stored as its default, and with false the row is left
    // as it is.
    const bool value = (row_.*field).value_or(defaultOf(field));
    shown_.*field = value;
    if (write) repair(field, value);
  }
  void clampedInteger(std::optional<qint64> AppSettings::*field,
                      const SettingRange<qint64>& range) {
    // The default stands in before the clamp, so absent and out-of-range values take the same path
    // and the row ends with a number inside the range.
    const qint64 value = clampedSetting(range, (row_.*field).value_or(defaultOf(field)));
    shown_.*field = value;
    repair(field, value);
  }

  void shortcuts();
  void storageAndSearch();
  void panelValues();
  void colours();
  void searchModeOrder();
  void stackSoundPrivacyAndLock();
  void desktopPet();

  const SettingsLoadInputs& inputs_;
  AppSettings shown_;
  AppSettings row_;
  bool changed_ = false;
};

// The lists of former defaults belong to one field each. "⌥S" is replaced for download and for
// share, but kept as a custom choice if stored for another action. An empty list means that just
// blank or absent text is replaced.
void Loader::shortcuts() {
  plainShortcut(&AppSettings::pasteShortcut);
  plainShortcut(&AppSettings::fullscreenClipboardShortcut);
  plainShortcut(&AppSettings::stackShortcut);
  plainShortcut(&AppSettings::screenshotShortcut);
  plainShortcut(&AppSettings::noteShortcut);
  plainShortcut(&AppSettings::quickPasteCopyShortcut);
  migratedShortcut(&AppSettings::recentApplicationsShortcut, {QStringLiteral("⌃⌘A")});
  migratedShortcut(&AppSettings::quickPasteDownloadShortcut, {QStringLiteral("⌥S")});
  migratedShortcut(&AppSettings::quickPastePasteFileNameShortcut, {QStringLiteral("⌥N")});
  migratedShortcut(&AppSettings::quickPastePasteFilePathShortcut,
                   {QStringLiteral("⌥L"), QStringLiteral("⌥P")});
  migratedShortcut(&AppSettings::quickPasteCopyFilePathShortcut, {});
  migratedShortcut(&AppSettings::quickPasteRevealInFinderShortcut, {});
  migratedShortcut(&AppSettings::quickPasteToggleFavoriteShortcut, {QStringLiteral("⌥K")});
  // The preview key is fixed; its stored text is neither read nor changed.
  shown_.quickPastePreviewShortcut = defaultOf(&AppSettings::quickPastePreviewShortcut);
  migratedShortcut(&AppSettings::quickPasteDeleteShortcut, {QStringLiteral("⌫")});
  migratedShortcut(&AppSettings::quickPasteShareShortcut,
                   {QStringLiteral("⌥S"), QStringLiteral("⌃S")});
  plainShortcut(&AppSettings::quickPasteEditShortcut);
  migratedShortcut(&AppSettings::quickPasteOCRShortcut, {QStringLiteral("⌥O")});
}

void Loader::storageAndSearch() {
  // A provider given in the inputs takes precedence over the row's for display; the row's own
  // provider is not altered here.
  shown_.setSyncProvider(inputs_.desiredSyncProvider.value_or(row_.syncProvider()));

  onByDefault(&AppSettings::storeIOSClipboardContent, true);

  // Until the migration is marked as applied, a stored off is turned on. The shown value is copied
  // from row_ afterwards, so this repair has to come first; once the flag is set, the stored
  // choice is kept.
  if (!inputs_.imageCompressionMigrationApplied) repair(&AppSettings::enableImageCompression, true);
  shown_.enableImageCompression = row_.enableImageCompression;

  // Limits below 1 would switch indexing off by accident; the row keeps what it holds.
  if (row_.maxIndexedFileSizeMB < AppSettingsRange::maxIndexedFileSizeMB.low)
    shown_.maxIndexedFileSizeMB = defaultOf(&AppSettings::maxIndexedFileSizeMB);
  if (row_.maxOCRImageSizeMB < AppSettingsRange::maxOCRImageSizeMB.low)
    shown_.maxOCRImageSizeMB = defaultOf(&AppSettings::maxOCRImageSizeMB);
  if (row_.maxOCRPDFPageCount < AppSettingsRange::maxOCRPDFPageCount.low)
    shown_.maxOCRPDFPageCount = defaultOf(&AppSettings::maxOCRPDFPageCount);

  // The one other scope; anything else is the default.
  const QString accessible = QStringLiteral("accessibleDirectories");
  // The comparison is exact, so different case or surrounding spaces also lead to the default,
  // which is then written to the row.
  const QString scope = row_.fileSearchScopeModeRaw == accessible
                            ? accessible
                            : defaultOf(&AppSettings::fileSearchScopeModeRaw);
  shown_.fileSearchScopeModeRaw = scope;
  repair(&AppSettings::fileSearchScopeModeRaw, scope);
}

void Loader::panelValues() {
  qint64 opacity = clampedSetting(AppSettingsRange::panelOpacity, row_.panelOpacity);
  // Tested after the clamp, on the value that would otherwise be kept; 8 becomes 1 in both the
  // shown value and the row.
  if (opacity == 8) opacity = 1;
  shown_.panelOpacity = opacity;
  repair(&AppSettings::panelOpacity, opacity);

  qint64 radius = defaultOf(&AppSettings::quickPasteWindowCornerRadius);
  if (row_.quickPasteWindowCornerRadius) {
    radius = clampedSetting(AppSettingsRange::quickPasteWindowCornerRadius,
                            *row_.quickPasteWindowCornerRadius);
    // Former defaults are looked up after clamping, and just for a stored radius; an absent one
    // already has the current default from above.
    if (QuickPasteWindowCornerRadius::kLegacyDefaultValues.contains(radius))
      radius = defaultOf(&AppSettings::quickPasteWindowCornerRadius);
  }
  shown_.quickPasteWindowCornerRadius = radius;
  repair(&AppSettings::quickPasteWindowCornerRadius, radius);

  // Clamped for display without a repair, so the row keeps an out-of-range size, unlike the
  // preview size below.
  shown_.quickPasteCardTextSize =
      clampedSetting(AppSettingsRange::quickPasteCardTextSize, row_.quickPasteCardTextSize);

  const double previewSize = clampedSetting(
      AppSettingsRange::quickPastePreviewTextSize,
      row_.quickPastePreviewTextSize.value_or(defaultOf(&AppSettings::quickPastePreviewTextSize)));
  shown_.quickPastePreviewTextSize = previewSize;
  repair(&AppSettings::quickPastePreviewTextSize, previewSize);
}

void Loader::colours() {
  // The resolved colour is kept because it is the fallback for the light preview further down.
  // With a panel of "112233" and a preview of "FFFFFF", the preview becomes "112233" and is stored
  // as such, so it no longer follows later panel changes.
  const QString panel = colour(&AppSettings::quickPastePanelBgColor,
                               {QStringLiteral("D5D5D5"), QStringLiteral("FFFFFF")});
  clampedInteger(&AppSettings::quickPastePanelTintOpacity,
                 AppSettingsRange::quickPastePanelTintOpacity);

  const QuickPasteColorMode mode = row_.quickPasteColorMode();
  shown_.setQuickPasteColorMode(mode);
  // Storing the raw text of the mode just read brings the row into line with what is shown.
  repair(&AppSettings::quickPasteColorModeRaw, toRaw(mode));

  clampedInteger(&AppSettings::quickPasteDarkPanelOpacity,
                 AppSettingsRange::quickPasteDarkPanelOpacity);
  const QString darkPanel = colour(&AppSettings::quickPasteDarkPanelBgColor);
  clampedInteger(&AppSettings::quickPasteDarkPanelTintOpacity,
                 AppSettingsRange::quickPasteDarkPanelTintOpacity);

  searchModeOrder();

  // The previews follow the panel's colours.
  colour(&AppSettings::quickPastePreviewBgColor,
         {QStringLiteral("D5D5D5"), QStringLiteral("FFFFFF")}, panel);
  // Must come after darkPanel is resolved. No former defaults are listed, so the dark panel's
  // colour is used just when the stored text is blank or absent.
  colour(&AppSettings::quickPasteDarkPreviewBgColor, {}, darkPanel);
  colour(&AppSettings::quickPasteCardTopBarColor,
         {QStringLiteral("83A3FD"), QStringLiteral("9297A4")});
  colour(&AppSettings::quickPasteDarkCardTopBarColor);
  colour(&AppSettings::quickPasteCategoryActiveColor,
         {QStringLiteral("454A55"), QStringLiteral("727272"), QStringLiteral("97A2B8"),
          QStringLiteral("FFFFFF")});
  colour(&AppSettings::quickPasteDarkCategoryActiveColor);
  colour(&AppSettings::quickPasteCategoryForegroundColor,
         {QStringLiteral("727272"), QStringLiteral("4B4B4B")});
  colour(&AppSettings::quickPasteDarkCategoryForegroundColor);
  colour(&AppSettings::quickPasteCategorySelectedForegroundColor,
         {QStringLiteral("000000"), QStringLiteral("78787A"), QStringLiteral("5E5E5E")});
  colour(&AppSettings::quickPasteDarkCategorySelectedForegroundColor);
  // The search text colour is shown exactly as stored and never repaired.
  const auto search = row_.quickPasteSearchForegroundColor;
  // Only an absent or empty text gives the default here; there is no trimming, so a text of spaces
  // would be shown as stored.
  shown_.quickPasteSearchForegroundColor =
      search && !search->isEmpty() ? *search
                                   : defaultOf(&AppSettings::quickPasteSearchForegroundColor);
  colour(&AppSettings::quickPasteDarkSearchForegroundColor);
  colour(&AppSettings::quickPasteCardSelectedTopBarColor,
         {QStringLiteral("2441FA"), QStringLiteral("343337")});
  colour(&AppSettings::quickPasteDarkCardSelectedTopBarColor);
  colour(&AppSettings::quickPasteToolbarIconColor, {QStringLiteral("FFFFFF")});
  colour(&AppSettings::quickPasteDarkToolbarIconColor);
  colour(&AppSettings::quickPasteToolbarIconBackgroundColor);
  colour(&AppSettings::quickPasteDarkToolbarIconBackgroundColor);
}

void Loader::searchModeOrder() {
  QuickPasteSearchModeOrder order = row_.quickPasteSearchModeOrder();
  // The former default order is swapped for the current one just while the migration is pending.
  // Once it is applied, the same order counts as the user's choice and is kept.
  if (!inputs_.searchModeOrderMigrationApplied &&
      row_.quickPasteSearchModeOrderRaw ==
          QuickPasteSearchModes::rawValue(QuickPasteSearchModes::legacyDefaultOrder()))
    order = QuickPasteSearchModes::defaultOrder();
  // The text is rebuilt from the parsed order, so the row ends with the same form that is shown
  // even if it was stored differently.
  const QString raw = QuickPasteSearchModes::rawValue(order);
  shown_.quickPasteSearchModeOrderRaw = raw;
  repair(&AppSettings::quickPasteSearchModeOrderRaw, raw);
}

void Loader::stackSoundPrivacyAndLock() {
  // Only an empty text is replaced, and only for display; the row keeps the empty text.
  const QString stackColour = row_.stackPanelBgColor;
  shown_.stackPanelBgColor =
      stackColour.isEmpty() ? defaultOf(&AppSettings::stackPanelBgColor) : stackColour;
  onByDefault(&AppSettings::enableQuickPasteSound, false);
  clampedInteger(&AppSettings::quickPasteSoundVolume, AppSettingsRange::quickPasteSoundVolume);
  onByDefault(&AppSettings::enableDelayedClipboardDeletion, true);
  shown_.enableSensitiveContentMasking = row_.resolvedSensitiveContentMaskingEnabled();
  repair(&AppSettings::enableSensitiveContentMasking,
         row_.resolvedSensitiveContentMaskingEnabled());
  onByDefault(&AppSettings::enableMagicFollow, false);

  static const QSet<QString> durations{QStringLiteral("5"), QStringLiteral("10"),
                                       QStringLiteral("20"), QStringLiteral("always")};
  const auto storedDuration = row_.magicFollowDurationRaw;
  // Durations are matched as exact text: "10" is kept, while "7" or "10 " becomes the default in
  // both the shown value and the row.
  const QString duration = storedDuration && durations.contains(*storedDuration)
                               ? *storedDuration
                               : defaultOf(&AppSettings::magicFollowDurationRaw);
  shown_.magicFollowDurationRaw = duration;
  repair(&AppSettings::magicFollowDurationRaw, duration);

  onByDefault(&AppSettings::enableSelectedTextCopy, false);
  offByDefault(&AppSettings::quickPasteLockArmed, false);
  offByDefault(&AppSettings::lockQuickPasteOnSystemRestart, true);

  // The callback receives the row after lockQuickPasteOnSystemRestart has been filled in above, so
  // it finds that field present. Its true result marks the row as changed, because its edits do
  // not go through repair; an unset callback skips the step.
  if (inputs_.armLockAfterSystemRestart && inputs_.armLockAfterSystemRestart(row_)) changed_ = true;
  // Unlocking always asks again after a launch.
  repair(&AppSettings::quickPastePasswordUnlockEnabled, false);
  repair(&AppSettings::quickPasteTouchIDUnlockEnabled, false);
}

void Loader::desktopPet() {
  onByDefault(&AppSettings::enableDesktopPet, true);
  onByDefault(&AppSettings::desktopPetReactsToClipboard, true);
  onByDefault(&AppSettings::desktopPetAutoHideAtEdge, true);
  onByDefault(&AppSettings::desktopPetFollowsKeyboard, true);
  onByDefault(&AppSettings::desktopPetClickToPaste, true);
  onByDefault(&AppSettings::desktopPetDoubleClickOpensQuickPaste, true);

  // The default is put in before the clamp, and the result is stored, so the row ends with a scale
  // inside the range.
  const double scale =
      clampedSetting(AppSettingsRange::desktopPetScale,
                     row_.desktopPetScale.value_or(defaultOf(&AppSettings::desktopPetScale)));
  shown_.desktopPetScale = scale;
  repair(&AppSettings::desktopPetScale, scale);

  QString tint = trimmedWhitespaceAndNewlines(row_.desktopPetTintColor.value_or(QString()));
  // Strips every leading and trailing '#' once the outer whitespace is gone: " #ff8800 " ends as
  // "FF8800". The first < last and last > first tests stop the loops on text that is empty or made
  // of '#' alone, such as "##", which then takes the default.
  qsizetype first = 0;
  qsizetype last = tint.size();
  while (first < last && tint.at(first) == u'#')
    ++first;
  while (last > first && tint.at(last - 1) == u'#')
    --last;
  tint = tint.mid(first, last - first).toUpper();
  if (tint.isEmpty()) tint = defaultOf(&AppSettings::desktopPetTintColor);
  shown_.desktopPetTintColor = tint;
  repair(&AppSettings::desktopPetTintColor, tint);

  clampedInteger(&AppSettings::desktopPetOpacity, AppSettingsRange::desktopPetOpacity);

  // The one other expression; anything else is the default.
  const QString cool = QStringLiteral("cool");
  // An absent expression compares unequal to "cool" and so also takes the default, which is
  // written to the row.
  const QString eyes = row_.desktopPetEyeExpressionRaw == cool
                           ? cool
                           : defaultOf(&AppSettings::desktopPetEyeExpressionRaw);
  shown_.desktopPetEyeExpressionRaw = eyes;
  repair(&AppSettings::desktopPetEyeExpressionRaw, eyes);

  offByDefault(&AppSettings::desktopPetSuperFansCrownEnabled, true);

  const auto selection = row_.desktopPetEmojiDebugSelection;
  // Without a checker the stored selection cannot be judged, so it is shown as it is and the row
  // is left alone.
  if (inputs_.isPetDecorationIdentifier) {
    const bool valid = selection && inputs_.isPetDecorationIdentifier(*selection);
    shown_.desktopPetEmojiDebugSelection = valid ? *selection : QString();
    // Just a stored but unknown identifier is cleared from the row; when nothing is stored, the
    // shown text is empty and the row does not count as changed.
    if (!valid && selection) {
      row_.desktopPetEmojiDebugSelection = std::nullopt;
      changed_ = true;
    }
  } else {
    shown_.desktopPetEmojiDebugSelection = selection.value_or(QString());
  }

  const auto hiddenUntil = row_.desktopPetHiddenUntil;
  // The time must be strictly later than now: hidden until 10:00 and loaded at 10:00 counts as
  // over. An expired time is removed from the row too, so it is not met again on the next load.
  if (hiddenUntil && *hiddenUntil > inputs_.now) {
    shown_.desktopPetHiddenUntil = hiddenUntil;
  } else {
    shown_.desktopPetHiddenUntil = std::nullopt;
    if (hiddenUntil) {
      row_.desktopPetHiddenUntil = std::nullopt;
      changed_ = true;
    }
  }
}

SettingsLoadResult Loader::run() {
  shortcuts();
  storageAndSearch();
  panelValues();
  colours();
  // The applications browser's switches: absent "today" means shown, the others hidden.
  onByDefault(&AppSettings::quickPasteApplicationsBrowserShowTodayInstalledSection, false);
  offByDefault(&AppSettings::quickPasteApplicationsBrowserShowAppleApps, false);
  offByDefault(&AppSettings::quickPasteApplicationsBrowserShowRunningApps, false);
  stackSoundPrivacyAndLock();
  desktopPet();

  SettingsLoadResult result;
  // The placements are decoded before row_ is moved into the result, as a moved-from row could no
  // longer be relied on to hold them.
  result.pet = DesktopPetPlacementBook::fromSettings(row_);
  result.shown = std::move(shown_);
  result.row = std::move(row_);
  result.rowChanged = changed_;
  return result;
}

} // namespace

// Works on copies, so `stored` stays unchanged and nothing is saved here; rowChanged tells the
// caller whether the returned row differs through a repair and needs storing.
SettingsLoadResult resolve(const AppSettings& stored, const SettingsLoadInputs& inputs) {
  return Loader(stored, inputs).run();
}

} // namespace olvu::SettingsLoad
