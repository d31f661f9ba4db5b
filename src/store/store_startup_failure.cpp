/*
 * Flattens an error and its causes into one list, then tests that list against groups of codes;
 * the first group that matches decides, so the order of the tests is the precedence.
 */
#include "store/store_startup_failure.h"

#include "foundation/persistence/model_container.h"
#include "store/store_bootstrap.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace olvu {
namespace {

// The pointers refer into the given error, which must outlive the list. Details are added one
// level deep, without following their own causes.
std::vector<const Error*> chain(const Error& error) {
  std::vector<const Error*> errors;
  for (const Error* e = &error; e; e = e->underlying.get()) {
    errors.push_back(e);
    for (const auto& detail : e->detailed) {
      if (detail) errors.push_back(detail.get());
    }
  }
  return errors;
}

bool isSqlite(const Error& error, std::initializer_list<int> primaryCodes) {
  if (error.domain != ErrorDomain::kSQLite) return false;
  // Extended SQLite codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
  // 517 & 0xff gives 5, SQLITE_BUSY.
  const int primary = static_cast<int>(error.code & 0xff);
  return std::find(primaryCodes.begin(), primaryCodes.end(), primary) != primaryCodes.end();
}

bool isIn(const Error& error, const char* domain, std::initializer_list<int> codes) {
  return error.domain == QLatin1String(domain) &&
         std::find(codes.begin(), codes.end(), static_cast<int>(error.code)) != codes.end();
}

} // namespace

StoreStartupFailure classifyStoreStartupError(const Error& error) {
  const auto errors = chain(error);
  const auto any = [&](auto&& test) { return std::any_of(errors.begin(), errors.end(), test); };
  if (any([](const Error* e) { return isSqlite(*e, {SQLITE_BUSY, SQLITE_LOCKED}); }))
    return StoreStartupFailure::Busy;
  if (any([](const Error* e) {
        return isSqlite(*e, {SQLITE_READONLY, SQLITE_CANTOPEN, SQLITE_PERM, SQLITE_AUTH}) ||
               isIn(*e, StoreBootstrap::kErrorDomain, {StoreBootstrap::kStoresFolderUnwritable});
      }))
    return StoreStartupFailure::ReadOnly;
  if (any([](const Error* e) { return isSqlite(*e, {SQLITE_CORRUPT, SQLITE_NOTADB}); }))
    return StoreStartupFailure::Damaged;
  // Tested after the SQLite groups, so a failed migration step caused by a corrupt file is
  // reported as Damaged, and one caused by a full disk as MigrationFailed.
  if (any([](const Error* e) {
        return isIn(*e, persistence::kContainerErrorDomain,
                    {persistence::kStoreFromNewerVersion, persistence::kMigrationStepFailed}) ||
               isIn(*e, StoreBootstrap::kErrorDomain, {StoreBootstrap::kLegacyMigrationFailed});
      }))
    return StoreStartupFailure::MigrationFailed;
  // Looks at the outermost error alone, unlike the tests above; a lock found among its causes has
  // already made it Busy.
  if (isIn(error, StoreBootstrap::kErrorDomain, {StoreBootstrap::kResetIncomplete}))
    return StoreStartupFailure::ResetIncomplete;
  return StoreStartupFailure::Other;
}

} // namespace olvu
