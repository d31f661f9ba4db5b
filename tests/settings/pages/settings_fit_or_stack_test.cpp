#include "settings/pages/settings_fit_or_stack.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(SettingsFitOrStackTest, FitsSideBySideAtTheSumOfWidthsAndSpacing) {
  struct Case {
    int available;
    QList<int> widths;
    bool fits;
  };
  const Case cases[] = {
      {200, {}, true},
      {100, {100}, true},
      {99, {100}, false},
      {248, {100, 100}, true},
      {247, {100, 100}, false},
      {0, {0, 0}, false},
      {1000, {300, 300, 300}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SettingsFitOrStack::fitsSideBySide(c.available, c.widths, 48), c.fits)
        << c.available << " " << c.widths.size();
}

// A narrow window puts the second figure under the first, a wide one beside it again; the
// widget never asks for more than its widest item, so it can get narrow enough to stack.
TEST(SettingsFitOrStackTest, StacksWhenNarrowAndGoesBackSideBySide) {
  SettingsFitOrStack row(48, 12);
  auto* first = new QLabel(QStringLiteral("1,234,567 bytes"));
  auto* second = new QLabel(QStringLiteral("99999 items"));
  row.addItem(first);
  row.addItem(second);
  const int both = first->sizeHint().width() + 48 + second->sizeHint().width();
  EXPECT_LT(row.minimumSizeHint().width(), both);

  row.resize(both + 20, 60);
  row.show();
  QApplication::processEvents();
  EXPECT_FALSE(row.isStacked());
  EXPECT_EQ(first->y(), second->y());
  EXPECT_GT(second->x(), first->x());

  row.resize(both - 1, 120);
  QApplication::processEvents();
  EXPECT_TRUE(row.isStacked());
  EXPECT_GT(second->y(), first->y());
  EXPECT_EQ(second->x(), first->x());

  // A value that grows while the row is wide stacks it as well.
  row.resize(both + 20, 120);
  QApplication::processEvents();
  ASSERT_FALSE(row.isStacked());
  first->setText(QStringLiteral("1,234,567,890,123 bytes and more"));
  QApplication::processEvents();
  EXPECT_TRUE(row.isStacked());
}

} // namespace
} // namespace olvu
