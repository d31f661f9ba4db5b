#pragma once

#include "model/app_settings.h"

#include <algorithm>

namespace olvu {

// The bounds a setting's value is kept within, inclusive.
template <class T> struct SettingRange {
  T low;
  T high;
};

// The one clamp of a ranged setting: the start-up load, the shared save and the app model's
// setters all pass a value through here, so a range is written only in the settings table.
template <class T> constexpr T clampedSetting(const SettingRange<T>& range, T value) {
  return std::clamp(value, range.low, range.high);
}

// One constant per field with a Range in OLVU_APP_SETTINGS_TABLE, named after the field:
// AppSettingsRange::quickPasteDarkPanelOpacity is {0, 100}.
namespace AppSettingsRange {
#define OLVU_RANGE_BOUNDS(...) __VA_ARGS__
#define OLVU_RANGE_DECLARE_I(name, Type, ...)                                                      \
  __VA_OPT__(inline constexpr SettingRange<OLVU_APP_SETTINGS_VALUE_TYPE_##Type> name{__VA_ARGS__};)
#define OLVU_RANGE_DECLARE(name, Type, ...) OLVU_RANGE_DECLARE_I(name, Type, __VA_ARGS__)
#define OLVU_RANGE_ROW(A, name, Type, optionality, storage, initial, mirror, range, save)          \
  OLVU_RANGE_DECLARE(name, Type, OLVU_RANGE_BOUNDS range)
OLVU_APP_SETTINGS_TABLE(OLVU_RANGE_ROW, )
#undef OLVU_RANGE_ROW
#undef OLVU_RANGE_DECLARE
#undef OLVU_RANGE_DECLARE_I
#undef OLVU_RANGE_BOUNDS
} // namespace AppSettingsRange

} // namespace olvu
