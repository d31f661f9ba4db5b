#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace olvu {

// A span of time with closed bounds: it contains start ≤ t ≤ end, and two spans that merely
// touch intersect. Milliseconds since 1970-01-01 UTC.
struct DesktopPetInterval {
  qint64 start = 0;
  qint64 duration = 0;
  qint64 end() const { return start + duration; }
  bool contains(qint64 t) const { return start <= t && t <= end(); }
  bool intersects(const DesktopPetInterval& other) const {
    return start <= other.end() && other.start <= end();
  }
  // "S-E": the bounds as whole seconds since 2001-01-01 UTC (halves away from zero).
  QString keyText() const;
  bool operator==(const DesktopPetInterval&) const = default;
};

// Where an emoji sits on the pet. The head group (top, topRight, crownTopRight, topLeft) gives
// way to the crown accessory; a face mask is painted on the face by the sprite itself.
enum class DesktopPetEmojiPlacement {
  FaceMask,
  Front,
  FrontLower,
  FrontLowerRight,
  FrontLowerRightInset,
  FrontLeft,
  FrontRight,
  Top,
  TopRight,
  CrownTopRight,
  TopLeft
};

enum class DesktopPetEmojiDecorationID {
  Bouquet,
  Mooncake,
  Dumplings,
  PigNose,
  Tongue,
  KissMark,
  SweatDrop,
  Fire,
  Crying,
  ClinkingBeers,
  Carrot,
  Mushroom,
  Balloon,
  Lollipop,
  Flower,
  BeerMug,
  Apple,
  Moon,
  Watermelon,
  Burger,
  Cheese,
  Spaghetti,
  HotDog,
  Fries,
  Bento,
  Sandwich,
  Salad,
  Pizza,
  Sushi,
  Sprout,
  ChristmasTree,
  Crown,
  Drink,
  CoolEyes,
  SpiderWeb
};

// How one decoration is drawn.
struct DesktopPetEmojiDecorationVisual {
  DesktopPetEmojiDecorationID id = DesktopPetEmojiDecorationID::Bouquet;
  QString emoji;
  DesktopPetEmojiPlacement placement = DesktopPetEmojiPlacement::Front;
  double scaleMultiplier = 1;
  double rotationDegrees = 0;
  bool operator==(const DesktopPetEmojiDecorationVisual&) const = default;
};

namespace DesktopPetEmojiPlacements {
QString rawValue(DesktopPetEmojiPlacement placement);
std::optional<DesktopPetEmojiPlacement> fromRawValue(const QString& raw);
bool isHeadGroup(DesktopPetEmojiPlacement placement);
} // namespace DesktopPetEmojiPlacements

namespace DesktopPetEmojiDecorations {
// Every decoration in declaration order.
const QList<DesktopPetEmojiDecorationID>& all();
// The case name ("clinkingBeers").
QString rawValue(DesktopPetEmojiDecorationID id);
// None for any other text.
std::optional<DesktopPetEmojiDecorationID> fromRawValue(const QString& raw);
QString emoji(DesktopPetEmojiDecorationID id);
DesktopPetEmojiDecorationVisual visual(DesktopPetEmojiDecorationID id);
} // namespace DesktopPetEmojiDecorations

// One occurrence of a decoration: from the calendar (with the interval it is active over) or
// forced by the settings row.
struct DesktopPetEmojiDecorationActivity {
  DesktopPetEmojiDecorationVisual visual;
  std::optional<DesktopPetInterval> scheduled; // none: a forced selection
  bool isForced() const { return !scheduled; }
  // Tells one occurrence from the next: "debug-<id>" or "scheduled-<id>-S-E".
  QString eventKey() const;
  bool operator==(const DesktopPetEmojiDecorationActivity&) const = default;
};

namespace DesktopPetEmojiDecorationStackPolicy {
// The present visuals, each id once (the first kept), in order.
QList<DesktopPetEmojiDecorationVisual>
uniqued(const QList<std::optional<DesktopPetEmojiDecorationVisual>>& visuals);
} // namespace DesktopPetEmojiDecorationStackPolicy

} // namespace olvu
