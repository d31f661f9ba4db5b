/*
 * Converts per-screen positions between maps and JSON arrays, and keeps the pet's positions in
 * step with the settings row. Both decoders read through arrayOf and screenPoint, and both
 * encoders write through objectOf and compact; the pet's entries carry a dock edge as well.
 * DesktopPetPlacementBook is loaded with fromSettings, and record then updates its map and passes
 * the whole book to writeInto.
 */
#include "settings/saved_screen_positions.h"

#include "model/app_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace olvu {
namespace SavedScreenPositions {
namespace {

QJsonArray arrayOf(const std::optional<QByteArray>& data) {
  if (!data) return {};
  // Text that does not parse gives a null document, which is not an array, so damaged data ends up
  // like absent data.
  const QJsonDocument document = QJsonDocument::fromJson(*data);
  return document.isArray() ? document.array() : QJsonArray();
}

struct ScreenPoint {
  QString screenID;
  double x = 0;
  double y = 0;
};

// Every key is required and typed; other keys are ignored.
std::optional<ScreenPoint> screenPoint(const QJsonValue& element) {
  if (!element.isObject()) return std::nullopt;
  const QJsonObject object = element.toObject();
  const QJsonValue screenID = object.value(QLatin1String("screenID"));
  const QJsonValue x = object.value(QLatin1String("x"));
  const QJsonValue y = object.value(QLatin1String("y"));
  if (!screenID.isString() || !x.isDouble() || !y.isDouble()) return std::nullopt;
  return ScreenPoint{screenID.toString(), x.toDouble(), y.toDouble()};
}

QJsonObject objectOf(const QString& screenID, double x, double y) {
  return QJsonObject{
      {QLatin1String("screenID"), screenID}, {QLatin1String("x"), x}, {QLatin1String("y"), y}};
}

QByteArray compact(const QJsonArray& array) {
  return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

DesktopPetPlacements decodePetPlacements(const std::optional<QByteArray>& data) {
  DesktopPetPlacements placements;
  for (const QJsonValue& element : arrayOf(data)) {
    const auto point = screenPoint(element);
    if (!point) continue;
    const QJsonValue edgeText = element.toObject().value(QLatin1String("dockEdge"));
    if (!edgeText.isString()) continue;
    const auto edge = enumFromRaw<DesktopPetDockEdge>(edgeText.toString());
    if (!edge) continue;
    placements.insert(point->screenID, DesktopPetPlacement{point->x, point->y, *edge});
  }
  return placements;
}

std::optional<QByteArray> encodePetPlacements(const DesktopPetPlacements& placements) {
  QJsonArray array;
  for (auto it = placements.cbegin(); it != placements.cend(); ++it) {
    // One such coordinate fails the whole array. Qt would write it as null, and screenPoint would
    // then drop that screen on the next load.
    if (!std::isfinite(it->x) || !std::isfinite(it->y)) return std::nullopt;
    QJsonObject object = objectOf(it.key(), it->x, it->y);
    object.insert(QLatin1String("dockEdge"), toRaw(it->dockEdge));
    array.append(object);
  }
  return compact(array);
}

SavedOrigins decodeOrigins(const std::optional<QByteArray>& data) {
  SavedOrigins origins;
  for (const QJsonValue& element : arrayOf(data)) {
    if (const auto point = screenPoint(element))
      origins.insert(point->screenID, QPointF(point->x, point->y));
  }
  return origins;
}

std::optional<QByteArray> encodeOrigins(const SavedOrigins& origins) {
  QJsonArray array;
  for (auto it = origins.cbegin(); it != origins.cend(); ++it) {
    if (!std::isfinite(it->x()) || !std::isfinite(it->y())) return std::nullopt;
    array.append(objectOf(it.key(), it->x(), it->y()));
  }
  return compact(array);
}

} // namespace SavedScreenPositions

DesktopPetPlacementBook DesktopPetPlacementBook::fromSettings(const AppSettings& row) {
  return {SavedScreenPositions::decodePetPlacements(row.desktopPetSavedPlacementsData),
          row.desktopPetLastScreenID};
}

std::optional<DesktopPetPlacement>
DesktopPetPlacementBook::placement(const std::optional<QString>& screenID) const {
  if (!screenID) return std::nullopt;
  const auto it = placements.constFind(*screenID);
  if (it == placements.cend()) return std::nullopt;
  return *it;
}

// The map takes the placement first, replacing any earlier one for that screen, because writeInto
// encodes the map as a whole. A true result means that the book took the placement, not that the
// row's data was encoded.
bool DesktopPetPlacementBook::record(const std::optional<QString>& screenID,
                                     const DesktopPetPlacement& placement, AppSettings& row) {
  if (!screenID) return false;
  placements.insert(*screenID, placement);
  lastScreenID = screenID;
  writeInto(row);
  return true;
}

void DesktopPetPlacementBook::writeInto(AppSettings& row) const {
  // A book that cannot be encoded (a coordinate that is not finite) leaves the stored document
  // as it was: writing nothing would erase the placements of every screen.
  if (std::optional<QByteArray> data = SavedScreenPositions::encodePetPlacements(placements))
    row.desktopPetSavedPlacementsData = std::move(data);
  // Written even when the encoding above failed, since it does not depend on the coordinates.
  row.desktopPetLastScreenID = lastScreenID;
}

// The field becomes absent rather than "[]"; both decode to an empty map. The last screen stays as
// it was in the book and in the row.
void DesktopPetPlacementBook::reset(AppSettings& row) {
  placements.clear();
  row.desktopPetSavedPlacementsData = std::nullopt;
}

} // namespace olvu
