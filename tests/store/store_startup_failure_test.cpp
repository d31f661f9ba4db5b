/*
 * Builds errors by hand, passes them through classifyStoreStartupError and compares the
 * StoreStartupFailure that comes back. The helpers make errors from the SQLite, persistence and
 * bootstrap domains, and some rows chain them with withUnderlying, so the table also fixes how a
 * wrapped cause counts: kMigrationStepFailed over sqlite(5) is Busy, while the same code over
 * sqlite(1) stays MigrationFailed.
 */
#include "store/store_startup_failure.h"

#include "foundation/persistence/model_container.h"
#include "store/store_bootstrap.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

// Accepts a primary or an extended SQLite code. An extended code keeps the primary one in its low
// byte: 6 | (1 << 8) is 262, whose low byte is 6, so that row must still come out as Busy.
Error sqlite(int extendedCode) {
  return Error{ErrorDomain::kSQLite, extendedCode, QStringLiteral("sqlite")};
}

Error persistenceError(int code) {
  return Error{QString::fromLatin1(persistence::kContainerErrorDomain), code, "container"};
}

Error bootstrap(int code) {
  return Error{QString::fromLatin1(StoreBootstrap::kErrorDomain), code, "bootstrap"};
}

TEST(StoreStartupFailureTest, ErrorsAreToldApart) {
  using F = StoreStartupFailure;
  struct Row {
    const char* name;
    Error error;
    F expected;
  };
  const Row rows[] = {
      {"busy", sqlite(5), F::Busy},
      {"locked (extended code)", sqlite(6 | (1 << 8)), F::Busy},
      {"read-only store", sqlite(8), F::ReadOnly},
      {"cannot open the file", sqlite(14), F::ReadOnly},
      {"stores folder cannot be made", bootstrap(StoreBootstrap::kStoresFolderUnwritable),
       F::ReadOnly},
      {"corrupt", sqlite(11), F::Damaged},
      {"not a database", sqlite(26), F::Damaged},
      {"failed step", persistenceError(persistence::kMigrationStepFailed).withUnderlying(sqlite(1)),
       F::MigrationFailed},
      {"store from a newer version", persistenceError(persistence::kStoreFromNewerVersion),
       F::MigrationFailed},
      {"legacy copy failed",
       bootstrap(StoreBootstrap::kLegacyMigrationFailed)
           .withUnderlying(Error::file(kFileReadUnknown, "x")),
       F::MigrationFailed},
      {"a step that met a lock is busy",
       persistenceError(persistence::kMigrationStepFailed).withUnderlying(sqlite(5)), F::Busy},
      {"a legacy store that is garbage is damaged",
       bootstrap(StoreBootstrap::kLegacyMigrationFailed).withUnderlying(sqlite(26)), F::Damaged},
      {"incomplete reset", bootstrap(StoreBootstrap::kResetIncomplete), F::ResetIncomplete},
      {"disk full", sqlite(13), F::Other},
  };
  for (const Row& row : rows) {
    // Adds the row's name to a failure message; EXPECT_EQ does not stop the loop, so later rows
    // are still checked.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(classifyStoreStartupError(row.error), row.expected);
  }
}

} // namespace
} // namespace olvu::test
