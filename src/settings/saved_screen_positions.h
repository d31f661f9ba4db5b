#pragma once

#include "model/desktop_pet_placement.h"

#include <QByteArray>
#include <QMap>
#include <QPointF>
#include <QString>

#include <optional>

namespace olvu {

struct AppSettings;

// Per-screen positions kept as JSON arrays in data fields of the settings row: the desktop
// pet's placements ([{"screenID","x","y","dockEdge"}]) and the saved origins of the
// QuickPaste panel and the applications browser ([{"screenID","x","y"}]). Screens are keyed
// by their stored identifier text.
using DesktopPetPlacements = QMap<QString, DesktopPetPlacement>;
using SavedOrigins = QMap<QString, QPointF>;

namespace SavedScreenPositions {

// Absent or non-array data gives an empty map. An element that lacks a key, holds a value of
// another type or an unknown "dockEdge" is skipped and the others are kept; a repeated
// screen keeps its last entry.
DesktopPetPlacements decodePetPlacements(const std::optional<QByteArray>& data);
// Compact JSON, one object per screen ("[]" for none). Fails (none) when a coordinate is not
// a finite number, which JSON cannot hold.
std::optional<QByteArray> encodePetPlacements(const DesktopPetPlacements& placements);

SavedOrigins decodeOrigins(const std::optional<QByteArray>& data);
std::optional<QByteArray> encodeOrigins(const SavedOrigins& origins);

} // namespace SavedScreenPositions

// The pet's placements as the app model holds them, and their way into the settings row.
// Callers fetch the row before and save the context after.
struct DesktopPetPlacementBook {
  DesktopPetPlacements placements;
  std::optional<QString> lastScreenID;

  // Reads the row's placements and last screen (the settings load).
  static DesktopPetPlacementBook fromSettings(const AppSettings& row);

  // The entry for a screen; none without an identifier or an entry.
  std::optional<DesktopPetPlacement> placement(const std::optional<QString>& screenID) const;
  // Records a placement on a screen and writes the book into `row`. A screen without an
  // identifier changes nothing and returns false.
  bool record(const std::optional<QString>& screenID, const DesktopPetPlacement& placement,
              AppSettings& row);
  // Writes every placement and the last screen into `row`; a failed encoding clears the
  // row's placements while the book keeps them.
  void writeInto(AppSettings& row) const;
  // Forgets every placement and clears the row's field.
  void reset(AppSettings& row);
};

} // namespace olvu
