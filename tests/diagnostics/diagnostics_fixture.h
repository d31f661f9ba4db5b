#pragma once

#include "foundation/manual_clock.h"
#include "support/temp_dir.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace olvu::test {

// The name of the diagnostics log the facility is writing.
inline const QString kActive = QStringLiteral("screenshot-diagnostics.log");

// A private Application Support folder and a manual clock for the diagnostics facility.
class DiagnosticsTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  QString diagnosticsFile(const QString& name) const;
  QStringList lines(const QString& name) const; // lines without their line feeds
  QByteArray contents(const QString& name) const;
  // Advances the clock and lets the diagnostics worker catch up.
  void advance(std::chrono::milliseconds by);

  TempDir home_;
  ManualClock clock_;
  QByteArray savedDataHome_;
};

} // namespace olvu::test
