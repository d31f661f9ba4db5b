#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace olvu {

enum class SettingsDropdownIconTint { Blue, Green, Orange, Secondary };

// A small badge before an option's title: a symbol drawn in the tint, or an image drawn in
// its own colours on a badge of the tint.
struct SettingsDropdownIcon {
  enum class Kind { System, Asset };
  Kind kind = Kind::System;
  QString name;
  SettingsDropdownIconTint tint = SettingsDropdownIconTint::Secondary;

  static SettingsDropdownIcon system(QString name, SettingsDropdownIconTint tint) {
    return {Kind::System, std::move(name), tint};
  }
  static SettingsDropdownIcon asset(QString name, SettingsDropdownIconTint tint) {
    return {Kind::Asset, std::move(name), tint};
  }
  friend bool operator==(const SettingsDropdownIcon&, const SettingsDropdownIcon&) = default;
};

// One choice of a settings dropdown. Values are unique within a list.
struct SettingsDropdownOption {
  QVariant value;
  // A source text looked up in the interface language when `localizesTitle`, else shown as is.
  QString title;
  std::optional<SettingsDropdownIcon> icon;
  bool isDisabled = false;
  bool localizesTitle = true;
};

// The dropdown's sizes, from the number of options and the rows shown before the list
// scrolls (at least one). Rows are 34 pt, 4 pt apart, in 8 pt of padding.
namespace SettingsDropdownMetrics {
inline constexpr int kRowHeight = 34;
inline constexpr int kRowSpacing = 4;
inline constexpr int kPadding = 8;
inline constexpr int kMinimumListWidth = 112;

bool listScrolls(int optionCount, int maxVisibleRows);
// The list's height: all rows when they fit, else the visible rows' height.
int listHeight(int optionCount, int maxVisibleRows);
int listWidth(int width);
int controlWidth(int width);
} // namespace SettingsDropdownMetrics

} // namespace olvu
