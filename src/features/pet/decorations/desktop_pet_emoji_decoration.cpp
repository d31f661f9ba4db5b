/*
 * Holds the fixed table of pet emoji decorations and the conversions between their identifiers,
 * raw names, emoji text and visuals. Enum values index the tables directly, so the order of the
 * rows is part of the contract, and reading a name back is a search through the same table. The
 * interval and activity functions build text keys from these names, and the stack policy removes
 * repeated decorations from a list.
 */
#include "features/pet/decorations/desktop_pet_emoji_decoration.h"

#include <cmath>

namespace olvu {

namespace {

using ID = DesktopPetEmojiDecorationID;
using P = DesktopPetEmojiPlacement;

// One table row. Code points that a row leaves out are zero, which emoji() treats as absent.
struct Entry {
  const char* raw;
  char32_t codePoints[2];
  P placement;
  double scale;
  double rotation;
};

// Declaration order of DesktopPetEmojiDecorationID.
constexpr Entry kCatalogue[] = {
    {"bouquet", {0x1F490}, P::FrontLeft, 3.0, 0},
    {"mooncake", {0x1F96E}, P::FrontLower, 2.0, 0},
    {"dumplings", {0x1F95F}, P::FrontLower, 2.0, 0},
    {"pigNose", {0x1F43D}, P::Front, 3.0, 0},
    {"tongue", {0x1F445}, P::FrontLower, 2.4, 0},
    {"kissMark", {0x1F48B}, P::FrontLowerRightInset, 2.0, 0},
    {"sweatDrop", {0x1F4A7}, P::TopLeft, 1.5, 0},
    {"fire", {0x1F525}, P::Top, 1.5, 0},
    {"crying", {0x1F62D}, P::Front, 1.0, 0},
    {"clinkingBeers", {0x1F37B}, P::Front, 3.0, 0},
    {"carrot", {0x1F955}, P::Top, 3.0, 0},
    {"mushroom", {0x1F344}, P::Top, 3.0, 0},
    {"balloon", {0x1F388}, P::FrontLeft, 3.0, 0},
    {"lollipop", {0x1F36D}, P::FrontLeft, 3.0, 0},
    {"flower", {0x1F33A}, P::TopRight, 1.5, 0},
    {"beerMug", {0x1F37A}, P::Front, 3.0, 0},
    {"apple", {0x1F34E}, P::Top, 3.0, 0},
    {"moon", {0x1F319}, P::FrontRight, 1.5, 0},
    {"watermelon", {0x1F349}, P::Top, 3.0, 0},
    {"burger", {0x1F354}, P::Front, 3.0, 0},
    {"cheese", {0x1F9C0}, P::Front, 3.0, 0},
    {"spaghetti", {0x1F35D}, P::Front, 3.0, 0},
    {"hotDog", {0x1F32D}, P::Front, 3.0, 0},
    {"fries", {0x1F35F}, P::Front, 3.0, 0},
    {"bento", {0x1F371}, P::Front, 3.0, 0},
    {"sandwich", {0x1F96A}, P::Front, 3.0, 0},
    {"salad", {0x1F957}, P::Front, 3.0, 0},
    {"pizza", {0x1F355}, P::Front, 3.0, 0},
    {"sushi", {0x1F363}, P::Front, 3.0, 0},
    {"sprout", {0x1F331}, P::Top, 3.0, 0},
    {"christmasTree", {0x1F384}, P::FrontLeft, 3.0, 0},
    {"crown", {0x1F451}, P::CrownTopRight, 2.4, 18},
    {"drink", {0x1F964}, P::Front, 3.0, 0},
    {"coolEyes", {}, P::FaceMask, 1.0, 0},
    {"spiderWeb", {0x1F578, 0xFE0F}, P::FaceMask, 6.4, 0},
};
constexpr int kCount = int(std::size(kCatalogue));
// Stops the build when a row is missing or extra, but two swapped rows would still pass and give
// each other's data.
static_assert(kCount == int(ID::SpiderWeb) + 1);

// Indexed by the placement's enum value, so a new placement needs its name at the same position.
constexpr const char* kPlacements[] = {
    "faceMask",  "front",      "frontLower", "frontLowerRight", "frontLowerRightInset",
    "frontLeft", "frontRight", "top",        "topRight",        "crownTopRight",
    "topLeft"};
static_assert(std::size(kPlacements) == std::size_t(P::TopLeft) + 1);

// Seconds since 2001-01-01 UTC, rounded half away from zero.
qint64 referenceSeconds(qint64 unixMillis) {
  // 978307200000 is the 2001 reference date in Unix milliseconds. An input of 978307201500 gives
  // 1.5 and rounds to 2; one as far before the date gives -2.
  return std::llround(double(unixMillis - 978307200000LL) / 1000.0);
}

} // namespace

QString DesktopPetInterval::keyText() const {
  // An interval from the reference date to a minute later reads 0-60. Times are rounded to whole
  // seconds, so intervals that differ by less can share a key.
  return QString::number(referenceSeconds(start)) + u'-' + QString::number(referenceSeconds(end()));
}

QString DesktopPetEmojiPlacements::rawValue(DesktopPetEmojiPlacement placement) {
  return QString::fromLatin1(kPlacements[int(placement)]);
}

std::optional<DesktopPetEmojiPlacement>
DesktopPetEmojiPlacements::fromRawValue(const QString& raw) {
  // The match is exact, including case, and the position found is the enum value; unknown text
  // gives no value.
  for (int i = 0; i < int(std::size(kPlacements)); ++i)
    if (raw == QLatin1String(kPlacements[i])) return DesktopPetEmojiPlacement(i);
  return std::nullopt;
}

bool DesktopPetEmojiPlacements::isHeadGroup(DesktopPetEmojiPlacement placement) {
  return placement == P::Top || placement == P::TopRight || placement == P::CrownTopRight ||
         placement == P::TopLeft;
}

const QList<DesktopPetEmojiDecorationID>& DesktopPetEmojiDecorations::all() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const QList<ID> ids = [] {
    QList<ID> list;
    for (int i = 0; i < kCount; ++i)
      list.append(ID(i));
    return list;
  }();
  return ids;
}

QString DesktopPetEmojiDecorations::rawValue(DesktopPetEmojiDecorationID id) {
  return QString::fromLatin1(kCatalogue[int(id)].raw);
}

std::optional<DesktopPetEmojiDecorationID>
DesktopPetEmojiDecorations::fromRawValue(const QString& raw) {
  // The inverse of rawValue(): the row number found becomes the identifier.
  for (int i = 0; i < kCount; ++i)
    if (raw == QLatin1String(kCatalogue[i].raw)) return ID(i);
  return std::nullopt;
}

QString DesktopPetEmojiDecorations::emoji(DesktopPetEmojiDecorationID id) {
  QString text;
  // Code points above 0xFFFF become two UTF-16 units each. coolEyes has none and yields an empty
  // string, while spiderWeb adds the variation selector 0xFE0F, which asks for the emoji form.
  for (const char32_t c : kCatalogue[int(id)].codePoints)
    if (c != 0) text += QString::fromUcs4(&c, 1);
  return text;
}

DesktopPetEmojiDecorationVisual DesktopPetEmojiDecorations::visual(DesktopPetEmojiDecorationID id) {
  // The reference avoids copying the row; the visual gets its own emoji text, built on each call.
  const Entry& e = kCatalogue[int(id)];
  return {id, emoji(id), e.placement, e.scale, e.rotation};
}

QString DesktopPetEmojiDecorationActivity::eventKey() const {
  const QString raw = DesktopPetEmojiDecorations::rawValue(visual.id);
  // Without an interval the key depends on the decoration alone, as in debug-fire, so repeated
  // activities share it.
  if (!scheduled) return QStringLiteral("debug-") + raw;
  // The interval sets separate runs of one decoration apart, as in scheduled-fire-0-60.
  return QStringLiteral("scheduled-") + raw + u'-' + scheduled->keyText();
}

// Keeps the first visual for each identifier in the original order and skips empty entries: fire,
// none, crown, fire becomes fire, crown.
QList<DesktopPetEmojiDecorationVisual> DesktopPetEmojiDecorationStackPolicy::uniqued(
    const QList<std::optional<DesktopPetEmojiDecorationVisual>>& visuals) {
  QList<DesktopPetEmojiDecorationVisual> kept;
  for (const auto& visual : visuals) {
    if (!visual) continue;
    // Compares identifiers only, so a later visual with another scale or placement is still
    // dropped.
    const bool seen =
        std::any_of(kept.begin(), kept.end(), [&](const auto& k) { return k.id == visual->id; });
    if (!seen) kept.append(*visual);
  }
  return kept;
}

} // namespace olvu
