#pragma once

#include "features/pet/desktop_pet_sprite_frame.h"

#include <QString>

#include <optional>

namespace olvu {

// The pet's settings as the controller takes them.
struct DesktopPetSettings {
  bool enabled = false; // the setting is on and no temporary hide is in force
  bool reactsToClipboard = true;
  bool autoHideAtEdge = true;
  bool followsKeyboard = true;
  bool clickToPaste = true;
  bool doubleClickOpensQuickPaste = true;
  double scale = 4;
  DesktopPetAppearance appearance;
  DesktopPetEyeExpression eyeExpression = DesktopPetEyeExpression::Regular;
  bool superFansCrownEnabled = false;
  // A decoration's identifier forced by the settings row; empty or unknown for none.
  QString emojiDebugSelection;
  bool operator==(const DesktopPetSettings&) const = default;
};

// How the setters normalise what the settings pages give.
namespace DesktopPetSettingValues {
// Rounded half away from zero, then clamped to 2…6.
double scale(double value);
// Trimmed, "#" dropped at both ends, upper-cased; none unless six hex digits.
std::optional<QString> tint(const QString& text);
int opacity(qint64 value);
// "cool" stays, anything else is "regular".
QString eyeExpression(const QString& text);
} // namespace DesktopPetSettingValues

} // namespace olvu
