/*
 * Checks which errors count as a full disk: by domain and code, by the text of the description, or
 * through an error nested inside.
 */
#include "diagnostics/disk_space_write_failure_classifier.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// The default description matches no out-of-space phrase, so only domain and code decide unless a
// case passes its own text.
Error error(const QString& domain, qint64 code, const QString& description = "failed") {
  Error e;
  e.domain = domain;
  e.code = code;
  e.description = description;
  return e;
}

TEST(DiskSpaceWriteFailureClassifierTest, Rules) {
  Error detailed = error("Store", 1);
  // The matching error comes second, so the search has to go past the first entry.
  detailed.detailed = {
      std::make_shared<const Error>(error("Other", 2)),
      std::make_shared<const Error>(error(ErrorDomain::kFile, kFileWriteOutOfSpace))};
  struct Case {
    Error error;
    bool outOfSpace;
  };
  // 28 is ENOSPC, 5 is EIO and 13 is SQLITE_FULL. The code alone is not enough, as 13 under
  // "sqlite" shows, whereas the phrases are found in capitals too.
  const Case cases[] = {
      {Error::posix(28), true},
      {Error::posix(5), false},
      {error(ErrorDomain::kFile, 640), true},
      {error(ErrorDomain::kFile, 512), false},
      {error("NSSQLiteErrorDomain", 13), true},
      {error("SQLite3", 13), true},
      {error("sqlite", 13), false},
      {error("Store", 1, "DATABASE OR DISK IS FULL"), true},
      {error("Store", 1, "write: No space left on device"), true},
      {error("Store", 1).withUnderlying(Error::posix(28)), true},
      {error("Store", 1).withUnderlying(error("Store", 2)), false},
      {detailed, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DiskSpaceWriteFailureClassifier::isOutOfSpace(c.error), c.outOfSpace)
        << c.error.domain.toStdString() << " " << c.error.code;
}

TEST(DiskSpaceWriteFailureClassifierTest, SelfReferenceEndsAtTheCycleGuard) {
  auto looping = std::make_shared<Error>(error("Store", 1));
  // The error now owns itself, so a walk along underlying without a guard would never end.
  looping->underlying = looping;
  EXPECT_FALSE(DiskSpaceWriteFailureClassifier::isOutOfSpace(*looping));
  looping->underlying.reset(); // break the cycle for the leak checker
}

} // namespace
} // namespace olvu
