/*
 * Pins down how a test run is recognised from the environment passed in: either of two XCTest
 * variables is enough.
 */
#include "app/olvu_runtime_environment.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace olvu {
namespace {

// A separate `other` proves the second variable suffices alone; reusing `env` would let the first
// one answer for it.
TEST(OlvuRuntimeEnvironmentTest, EitherVariableMarksATestRun) {
  QProcessEnvironment env;
  EXPECT_FALSE(OlvuRuntimeEnvironment::isRunningTests(env));
  env.insert("XCTestSessionIdentifier", "");
  EXPECT_TRUE(OlvuRuntimeEnvironment::isRunningTests(env));
  QProcessEnvironment other;
  other.insert("XCTestConfigurationFilePath", "x");
  EXPECT_TRUE(OlvuRuntimeEnvironment::isRunningTests(other));
}

} // namespace
} // namespace olvu
