#pragma once

#include <QString>

namespace olvu {

// The latest mirroring activity of the cloud store. Equal by case and, for Failed, by text.
struct ICloudSyncActivity {
  enum class Kind { Failed, Idle, Uploading, Downloading, Synced };
  Kind kind = Kind::Idle;
  // The error text of Failed (possibly empty); empty otherwise.
  QString failure;

  static ICloudSyncActivity failed(QString reason) { return {Kind::Failed, std::move(reason)}; }
  static ICloudSyncActivity of(Kind kind) { return {kind, {}}; }
  bool operator==(const ICloudSyncActivity&) const = default;
};

} // namespace olvu
