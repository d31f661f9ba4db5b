#include "foundation/library_on_demand.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(LibraryOnDemand, OpensBindsAndReportsWhatIsMissing) {
  EXPECT_FALSE(LibraryOnDemand::open("libolvu-no-such-library.so.1", "Testing"));
  EXPECT_FALSE(LibraryOnDemand::isOpen("libolvu-no-such-library.so.1"));
  EXPECT_TRUE(LibraryOnDemand::isOpen("libc.so.6"));

  const auto library = LibraryOnDemand::open("libz.so.1", "Testing");
  ASSERT_TRUE(library);
  EXPECT_TRUE(LibraryOnDemand::isOpen("libz.so.1"));
  const char* (*version)() = nullptr;
  ASSERT_TRUE(library->bind("zlibVersion", version));
  EXPECT_EQ(version()[0], '1');
  int (*missing)() = reinterpret_cast<int (*)()>(1);
  EXPECT_FALSE(library->bind("olvuNoSuchFunction", missing));
  EXPECT_EQ(missing, nullptr);

  // A module of this build, found by its file name along the program's own path (its
  // RUNPATH), whoever calls dlopen on the program's behalf (the address sanitizer does).
  EXPECT_TRUE(LibraryOnDemand::open("libolvu-sound.so", "Testing"));
  EXPECT_TRUE(LibraryOnDemand::isOpen("libolvu-sound.so"));
}

} // namespace
} // namespace olvu
