/*
 * Checks how desktop settings and two environment words combine into the reduced motion and
 * reduced transparency preferences. A table of rows goes through Prefs::resolve, with the desktop
 * side built as a hash keyed by namespace and key. A recognised environment word overrides the
 * desktop for its own preference, and anything else leaves the desktop's answer standing. A second
 * test covers which settings are watched for changes.
 */
#include "platform/desktop_accessibility_preferences.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using Prefs = DesktopAccessibilityPreferences;

// Keys are made with Prefs::settingKey so that they match the ones resolve looks up. If a setting
// is listed twice, the later value replaces the earlier one.
QHash<QString, QVariant>
settings(std::initializer_list<std::tuple<const char*, const char*, QVariant>> list) {
  QHash<QString, QVariant> out;
  for (const auto& [nameSpace, key, value] : list)
    out.insert(Prefs::settingKey(QString::fromLatin1(nameSpace), QString::fromLatin1(key)), value);
  return out;
}

// Animation settings are inverted on the way: enable-animations false gives reduced motion true.
// For the KDE factor, 0 counts as off, while 0.5 is merely faster and changes nothing. A wish for
// more contrast is what turns on reduced transparency.
TEST(DesktopAccessibilityPreferences, TheDesktopsSettingsAndTheEnvironmentsWord) {
  const struct Row {
    const char* name;
    QHash<QString, QVariant> desktop;
    QByteArray motionEnv, transparencyEnv;
    Prefs expected;
  } rows[] = {
      {"nothing said", {}, {}, {}, {false, false}},
      {"GNOME animations off",
       settings({{"org.gnome.desktop.interface", "enable-animations", false}}),
       {},
       {},
       {true, false}},
      {"GNOME animations on",
       settings({{"org.gnome.desktop.interface", "enable-animations", true}}),
       {},
       {},
       {false, false}},
      {"KDE animation speed 0",
       settings({{"org.kde.kdeglobals.KDE", "AnimationDurationFactor", 0.0}}),
       {},
       {},
       {true, false}},
      {"KDE animation speed 0.5",
       settings({{"org.kde.kdeglobals.KDE", "AnimationDurationFactor", 0.5}}),
       {},
       {},
       {false, false}},
      {"portal asks for more contrast",
       settings({{"org.freedesktop.appearance", "contrast", 1u}}),
       {},
       {},
       {false, true}},
      {"portal has no contrast preference",
       settings({{"org.freedesktop.appearance", "contrast", 0u}}),
       {},
       {},
       {false, false}},
      {"GNOME high contrast",
       settings({{"org.gnome.desktop.a11y.interface", "high-contrast", true}}),
       {},
       {},
       {false, true}},
      {"an unknown value counts as the default",
       settings({{"org.gnome.desktop.interface", "enable-animations", QVariant()}}),
       {},
       {},
       {false, false}},
      {"the environment turns both on", {}, " YES ", "1", {true, true}},
      {"the environment turns off what the desktop asks",
       settings({{"org.gnome.desktop.interface", "enable-animations", false},
                 {"org.gnome.desktop.a11y.interface", "high-contrast", true}}),
       "0",
       "off",
       {false, false}},
      {"a word the environment does not know leaves the desktop's",
       settings({{"org.gnome.desktop.interface", "enable-animations", false}}),
       "maybe",
       "",
       {true, false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The environment words are trimmed and compared without regard to case, so " YES " works like
    // "1". An empty word means the same as an unset one: the desktop decides.
    const Prefs got = Prefs::resolve(row.desktop, row.motionEnv, row.transparencyEnv);
    EXPECT_EQ(got.reducedMotion, row.expected.reducedMotion);
    EXPECT_EQ(got.reducedTransparency, row.expected.reducedTransparency);
  }
}

// Being in a watched namespace is not enough, the key must count too: gtk-theme shares its
// namespace with enable-animations and is refused. The count of 4 equals the distinct namespaces
// used in the rows above, so a new source changes it.
TEST(DesktopAccessibilityPreferences, OnlyTheSettingsThatCountAreWatched) {
  EXPECT_TRUE(Prefs::isWatched("org.gnome.desktop.interface", "enable-animations"));
  EXPECT_FALSE(Prefs::isWatched("org.gnome.desktop.interface", "gtk-theme"));
  EXPECT_EQ(Prefs::watchedNamespaces().size(), 4);
}

} // namespace
} // namespace olvu
