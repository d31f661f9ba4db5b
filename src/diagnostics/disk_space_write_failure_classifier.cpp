#include "diagnostics/disk_space_write_failure_classifier.h"

#include <set>

namespace olvu::DiskSpaceWriteFailureClassifier {
namespace {

bool isOutOfSpace(const Error& error, std::set<const Error*>& visited) {
  if (!visited.insert(&error).second) return false;
  if (error.domain == ErrorDomain::kFile && error.code == kFileWriteOutOfSpace) return true;
  if (error.domain == ErrorDomain::kPosix && error.code == 28) return true;
  if ((error.domain == QLatin1String("NSSQLiteErrorDomain") ||
       error.domain == QLatin1String("SQLite") || error.domain == QLatin1String("SQLite3")) &&
      error.code == 13)
    return true;
  const QString description = error.description.toLower();
  for (const char* text : {"database or disk is full", "no space left on device", "disk is full"}) {
    if (description.contains(QLatin1String(text))) return true;
  }
  if (error.underlying && isOutOfSpace(*error.underlying, visited)) return true;
  for (const auto& detailed : error.detailed) {
    if (detailed && isOutOfSpace(*detailed, visited)) return true;
  }
  return false;
}

} // namespace

bool isOutOfSpace(const Error& error) {
  std::set<const Error*> visited;
  return isOutOfSpace(error, visited);
}

} // namespace olvu::DiskSpaceWriteFailureClassifier
