#include "settings/settings_load.h"

#include "foundation/text/trimming.h"
#include "model/app_settings_ranges.h"
#include "model/default_shortcuts.h"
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
template <class T> std::optional<T> present(const std::optional<T>& value) {
  return value;
}

// One pass over the row: each rule fills the shown value and, where the rule says so,
// writes the repaired value into the row.
class Loader {
public:
  Loader(const AppSettings& stored, const SettingsLoadInputs& inputs)
      : inputs_(inputs), shown_(stored), row_(stored) {}

  SettingsLoadResult run();

private:
  template <class Field, class Value> void repair(Field AppSettings::*field, const Value& value) {
    if (present(row_.*field) == std::optional(value)) return;
    row_.*field = value;
    changed_ = true;
  }

  QString label(const std::optional<QString>& text, const QString& fallback) const {
    const auto option = text ? HotKeyOption::parse(*text) : std::nullopt;
    return option ? option->label : fallback;
  }

  template <class Field> void plainShortcut(Field AppSettings::*field, const QString& fallback) {
    const auto stored = present(row_.*field);
    shown_.*field = label(stored, fallback);
  }

  template <class Field>
  void migratedShortcut(Field AppSettings::*field, const QSet<QString>& legacy,
                        const QString& fallback) {
    const QString trimmed = trimmedWhitespaceAndNewlines(present(row_.*field).value_or(QString()));
    if (!trimmed.isEmpty() && !legacy.contains(trimmed)) {
      shown_.*field = label(trimmed, fallback);
      return;
    }
    shown_.*field = fallback;
    repair(field, fallback);
  }

  template <class Field>
  QString colour(Field AppSettings::*field, const QString& fallback,
                 const QSet<QString>& legacy = {}) {
    const QString trimmed = trimmedWhitespaceAndNewlines(present(row_.*field).value_or(QString()));
    const QString value =
        !trimmed.isEmpty() && !legacy.contains(trimmed.toUpper()) ? trimmed : fallback;
    shown_.*field = value;
    repair(field, value);
    return value;
  }

  // Absent means true; the row gets the value written only when `writeWhenAbsent`. A stored
  // false is the user's choice and is kept as it is.
  void onByDefault(std::optional<bool> AppSettings::*field, bool writeWhenAbsent) {
    shown_.*field = (row_.*field).value_or(true);
    if (writeWhenAbsent && !(row_.*field)) repair(field, true);
  }
  // True only when stored true.
  void offByDefault(std::optional<bool> AppSettings::*field, bool write) {
    const bool value = (row_.*field).value_or(false);
    shown_.*field = value;
    if (write) repair(field, value);
  }
  void clampedInteger(std::optional<qint64> AppSettings::*field, qint64 fallback,
                      const SettingRange<qint64>& range) {
    const qint64 value = clampedSetting(range, (row_.*field).value_or(fallback));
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

void Loader::shortcuts() {
  plainShortcut(&AppSettings::pasteShortcut, DefaultShortcut::paste());
  plainShortcut(&AppSettings::fullscreenClipboardShortcut, DefaultShortcut::fullscreenClipboard());
  plainShortcut(&AppSettings::stackShortcut, DefaultShortcut::stack());
  plainShortcut(&AppSettings::screenshotShortcut, DefaultShortcut::screenshot());
  plainShortcut(&AppSettings::noteShortcut, DefaultShortcut::note());
  plainShortcut(&AppSettings::quickPasteCopyShortcut, DefaultShortcut::quickPasteCopy());
  migratedShortcut(&AppSettings::recentApplicationsShortcut, {QStringLiteral("⌃⌘A")},
                   DefaultShortcut::recentApplications());
  migratedShortcut(&AppSettings::quickPasteDownloadShortcut, {QStringLiteral("⌥S")},
                   DefaultShortcut::quickPasteDownload());
  migratedShortcut(&AppSettings::quickPastePasteFileNameShortcut, {QStringLiteral("⌥N")},
                   DefaultShortcut::quickPastePasteFileName());
  migratedShortcut(&AppSettings::quickPastePasteFilePathShortcut,
                   {QStringLiteral("⌥L"), QStringLiteral("⌥P")},
                   DefaultShortcut::quickPastePasteFilePath());
  migratedShortcut(&AppSettings::quickPasteCopyFilePathShortcut, {},
                   DefaultShortcut::quickPasteCopyFilePath());
  migratedShortcut(&AppSettings::quickPasteRevealInFinderShortcut, {},
                   DefaultShortcut::quickPasteRevealInFinder());
  migratedShortcut(&AppSettings::quickPasteToggleFavoriteShortcut, {QStringLiteral("⌥K")},
                   DefaultShortcut::quickPasteToggleFavorite());
  // The preview key is fixed; its stored text is neither read nor changed.
  shown_.quickPastePreviewShortcut = DefaultShortcut::quickPastePreview();
  migratedShortcut(&AppSettings::quickPasteDeleteShortcut, {QStringLiteral("⌫")},
                   DefaultShortcut::quickPasteDelete());
  migratedShortcut(&AppSettings::quickPasteShareShortcut,
                   {QStringLiteral("⌥S"), QStringLiteral("⌃S")},
                   DefaultShortcut::quickPasteShare());
  plainShortcut(&AppSettings::quickPasteEditShortcut, DefaultShortcut::quickPasteEdit());
  migratedShortcut(&AppSettings::quickPasteOCRShortcut, {QStringLiteral("⌥O")},
                   DefaultShortcut::quickPasteOCR());
}

void Loader::storageAndSearch() {
  shown_.setSyncProvider(inputs_.desiredSyncProvider.value_or(row_.syncProvider()));

  shown_.storeIOSClipboardContent = row_.storeIOSClipboardContent.value_or(true);
  if (!row_.storeIOSClipboardContent) repair(&AppSettings::storeIOSClipboardContent, true);

  if (!inputs_.imageCompressionMigrationApplied) repair(&AppSettings::enableImageCompression, true);
  shown_.enableImageCompression = row_.enableImageCompression;

  // Limits below 1 would switch indexing off by accident; the row keeps what it holds.
  if (row_.maxIndexedFileSizeMB < AppSettingsRange::maxIndexedFileSizeMB.low)
    shown_.maxIndexedFileSizeMB = 20;
  if (row_.maxOCRImageSizeMB < AppSettingsRange::maxOCRImageSizeMB.low)
    shown_.maxOCRImageSizeMB = 10;
  if (row_.maxOCRPDFPageCount < AppSettingsRange::maxOCRPDFPageCount.low)
    shown_.maxOCRPDFPageCount = 15;

  const QString scope = row_.fileSearchScopeModeRaw == QStringLiteral("accessibleDirectories")
                            ? QStringLiteral("accessibleDirectories")
                            : QStringLiteral("fullDiskAccess");
  shown_.fileSearchScopeModeRaw = scope;
  repair(&AppSettings::fileSearchScopeModeRaw, scope);
}

void Loader::panelValues() {
  qint64 opacity = clampedSetting(AppSettingsRange::panelOpacity, row_.panelOpacity);
  if (opacity == 8) opacity = 1;
  shown_.panelOpacity = opacity;
  repair(&AppSettings::panelOpacity, opacity);

  qint64 radius = QuickPasteWindowCornerRadius::kDefault;
  if (row_.quickPasteWindowCornerRadius) {
    radius = clampedSetting(AppSettingsRange::quickPasteWindowCornerRadius,
                            *row_.quickPasteWindowCornerRadius);
    if (QuickPasteWindowCornerRadius::kLegacyDefaultValues.contains(radius))
      radius = QuickPasteWindowCornerRadius::kDefault;
  }
  shown_.quickPasteWindowCornerRadius = radius;
  repair(&AppSettings::quickPasteWindowCornerRadius, radius);

  shown_.quickPasteCardTextSize =
      clampedSetting(AppSettingsRange::quickPasteCardTextSize, row_.quickPasteCardTextSize);

  const double previewSize = clampedSetting(AppSettingsRange::quickPastePreviewTextSize,
                                            row_.quickPastePreviewTextSize.value_or(16.0));
  shown_.quickPastePreviewTextSize = previewSize;
  repair(&AppSettings::quickPastePreviewTextSize, previewSize);
}

void Loader::colours() {
  const QString panel = colour(&AppSettings::quickPastePanelBgColor, QStringLiteral("F1F7FF"),
                               {QStringLiteral("D5D5D5"), QStringLiteral("FFFFFF")});
  clampedInteger(&AppSettings::quickPastePanelTintOpacity, 1,
                 AppSettingsRange::quickPastePanelTintOpacity);

  const QuickPasteColorMode mode = row_.quickPasteColorMode();
  shown_.setQuickPasteColorMode(mode);
  repair(&AppSettings::quickPasteColorModeRaw, toRaw(mode));

  clampedInteger(&AppSettings::quickPasteDarkPanelOpacity, 1,
                 AppSettingsRange::quickPasteDarkPanelOpacity);
  const QString darkPanel =
      colour(&AppSettings::quickPasteDarkPanelBgColor, QStringLiteral("343638"));
  clampedInteger(&AppSettings::quickPasteDarkPanelTintOpacity, 1,
                 AppSettingsRange::quickPasteDarkPanelTintOpacity);

  searchModeOrder();

  colour(&AppSettings::quickPastePreviewBgColor, panel,
         {QStringLiteral("D5D5D5"), QStringLiteral("FFFFFF")});
  colour(&AppSettings::quickPasteDarkPreviewBgColor, darkPanel);
  colour(&AppSettings::quickPasteCardTopBarColor, QStringLiteral("B7BEC3"),
         {QStringLiteral("83A3FD"), QStringLiteral("9297A4")});
  colour(&AppSettings::quickPasteDarkCardTopBarColor, QStringLiteral("000000"));
  colour(&AppSettings::quickPasteCategoryActiveColor, QStringLiteral("0180FF"),
         {QStringLiteral("454A55"), QStringLiteral("727272"), QStringLiteral("97A2B8"),
          QStringLiteral("FFFFFF")});
  colour(&AppSettings::quickPasteDarkCategoryActiveColor, QStringLiteral("000000"));
  colour(&AppSettings::quickPasteCategoryForegroundColor, QStringLiteral("5E5E5E"),
         {QStringLiteral("727272"), QStringLiteral("4B4B4B")});
  colour(&AppSettings::quickPasteDarkCategoryForegroundColor, QStringLiteral("FFFFFF"));
  colour(&AppSettings::quickPasteCategorySelectedForegroundColor, QStringLiteral("FFFFFF"),
         {QStringLiteral("000000"), QStringLiteral("78787A"), QStringLiteral("5E5E5E")});
  colour(&AppSettings::quickPasteDarkCategorySelectedForegroundColor, QStringLiteral("FFFFFF"));
  // The search text colour is shown exactly as stored and never repaired.
  const auto search = row_.quickPasteSearchForegroundColor;
  shown_.quickPasteSearchForegroundColor =
      search && !search->isEmpty() ? *search : QStringLiteral("2F2A2F");
  colour(&AppSettings::quickPasteDarkSearchForegroundColor, QStringLiteral("FFFFFF"));
  colour(&AppSettings::quickPasteCardSelectedTopBarColor, QStringLiteral("0180FF"),
         {QStringLiteral("2441FA"), QStringLiteral("343337")});
  colour(&AppSettings::quickPasteDarkCardSelectedTopBarColor, QStringLiteral("000000"));
  colour(&AppSettings::quickPasteToolbarIconColor, QStringLiteral("7C7B8A"),
         {QStringLiteral("FFFFFF")});
  colour(&AppSettings::quickPasteDarkToolbarIconColor, QStringLiteral("FFFFFF"));
  colour(&AppSettings::quickPasteToolbarIconBackgroundColor, QStringLiteral("FFFFFF"));
  colour(&AppSettings::quickPasteDarkToolbarIconBackgroundColor, QStringLiteral("FFFFFF"));
}

void Loader::searchModeOrder() {
  QuickPasteSearchModeOrder order = row_.quickPasteSearchModeOrder();
  if (!inputs_.searchModeOrderMigrationApplied &&
      row_.quickPasteSearchModeOrderRaw ==
          QuickPasteSearchModes::rawValue(QuickPasteSearchModes::legacyDefaultOrder()))
    order = QuickPasteSearchModes::defaultOrder();
  const QString raw = QuickPasteSearchModes::rawValue(order);
  shown_.quickPasteSearchModeOrderRaw = raw;
  repair(&AppSettings::quickPasteSearchModeOrderRaw, raw);
}

void Loader::stackSoundPrivacyAndLock() {
  const QString stackColour = row_.stackPanelBgColor;
  shown_.stackPanelBgColor = stackColour.isEmpty() ? QStringLiteral("D5D5D5") : stackColour;
  onByDefault(&AppSettings::enableQuickPasteSound, false);
  clampedInteger(&AppSettings::quickPasteSoundVolume, 2, AppSettingsRange::quickPasteSoundVolume);
  onByDefault(&AppSettings::enableDelayedClipboardDeletion, true);
  shown_.enableSensitiveContentMasking = row_.resolvedSensitiveContentMaskingEnabled();
  repair(&AppSettings::enableSensitiveContentMasking,
         row_.resolvedSensitiveContentMaskingEnabled());
  onByDefault(&AppSettings::enableMagicFollow, false);

  static const QSet<QString> durations{QStringLiteral("5"), QStringLiteral("10"),
                                       QStringLiteral("20"), QStringLiteral("always")};
  const auto storedDuration = row_.magicFollowDurationRaw;
  const QString duration = storedDuration && durations.contains(*storedDuration)
                               ? *storedDuration
                               : QStringLiteral("10");
  shown_.magicFollowDurationRaw = duration;
  repair(&AppSettings::magicFollowDurationRaw, duration);

  onByDefault(&AppSettings::enableSelectedTextCopy, false);
  offByDefault(&AppSettings::quickPasteLockArmed, false);
  offByDefault(&AppSettings::lockQuickPasteOnSystemRestart, true);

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

  const double scale =
      clampedSetting(AppSettingsRange::desktopPetScale, row_.desktopPetScale.value_or(4.0));
  shown_.desktopPetScale = scale;
  repair(&AppSettings::desktopPetScale, scale);

  QString tint = trimmedWhitespaceAndNewlines(row_.desktopPetTintColor.value_or(QString()));
  qsizetype first = 0;
  qsizetype last = tint.size();
  while (first < last && tint.at(first) == u'#')
    ++first;
  while (last > first && tint.at(last - 1) == u'#')
    --last;
  tint = tint.mid(first, last - first).toUpper();
  if (tint.isEmpty()) tint = QStringLiteral("08090B");
  shown_.desktopPetTintColor = tint;
  repair(&AppSettings::desktopPetTintColor, tint);

  clampedInteger(&AppSettings::desktopPetOpacity, 90, AppSettingsRange::desktopPetOpacity);

  const QString eyes = row_.desktopPetEyeExpressionRaw == QStringLiteral("cool")
                           ? QStringLiteral("cool")
                           : QStringLiteral("regular");
  shown_.desktopPetEyeExpressionRaw = eyes;
  repair(&AppSettings::desktopPetEyeExpressionRaw, eyes);

  offByDefault(&AppSettings::desktopPetSuperFansCrownEnabled, true);

  const auto selection = row_.desktopPetEmojiDebugSelection;
  if (inputs_.isPetDecorationIdentifier) {
    const bool valid = selection && inputs_.isPetDecorationIdentifier(*selection);
    shown_.desktopPetEmojiDebugSelection = valid ? *selection : QString();
    if (!valid && selection) {
      row_.desktopPetEmojiDebugSelection = std::nullopt;
      changed_ = true;
    }
  } else {
    shown_.desktopPetEmojiDebugSelection = selection.value_or(QString());
  }

  const auto hiddenUntil = row_.desktopPetHiddenUntil;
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
  shown_.quickPasteApplicationsBrowserShowTodayInstalledSection =
      row_.quickPasteApplicationsBrowserShowTodayInstalledSection.value_or(true);
  shown_.quickPasteApplicationsBrowserShowAppleApps =
      row_.quickPasteApplicationsBrowserShowAppleApps.value_or(false);
  shown_.quickPasteApplicationsBrowserShowRunningApps =
      row_.quickPasteApplicationsBrowserShowRunningApps.value_or(false);
  stackSoundPrivacyAndLock();
  desktopPet();

  SettingsLoadResult result;
  result.pet = DesktopPetPlacementBook::fromSettings(row_);
  result.shown = std::move(shown_);
  result.row = std::move(row_);
  result.rowChanged = changed_;
  return result;
}

} // namespace

SettingsLoadResult resolve(const AppSettings& stored, const SettingsLoadInputs& inputs) {
  return Loader(stored, inputs).run();
}

} // namespace olvu::SettingsLoad
