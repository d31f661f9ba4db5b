#include "foundation/spill_file.h"

#include "support/temp_dir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace olvu {
namespace {

// What was set aside comes back byte for byte, from any thread, and the file leaves no name
// behind in its folder; what was never written is no answer.
TEST(SpillFileTest, KeepsBytesOnDiskWithoutAName) {
  test::TempDir dir;
  SpillFile spill(dir.path());
  ASSERT_TRUE(spill.isOpen());
  std::vector<std::pair<qint64, QByteArray>> kept;
  for (int i = 0; i < 200; ++i) {
    QByteArray bytes = QByteArray::number(i).repeated(i % 7 == 0 ? 0 : 1 + i * 13);
    bytes.append('\0').append("文字");
    const std::optional<qint64> at = spill.append(bytes);
    ASSERT_TRUE(at);
    kept.emplace_back(*at, bytes);
  }
  EXPECT_TRUE(
      QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  std::vector<std::thread> readers;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&, t] {
      for (size_t i = size_t(t); i < kept.size(); i += 4)
        if (spill.read(kept[i].first, kept[i].second.size()) != kept[i].second) ++wrong;
    });
  for (std::thread& reader : readers)
    reader.join();
  EXPECT_EQ(wrong, 0);
  const qint64 end = kept.back().first + kept.back().second.size();
  EXPECT_EQ(spill.read(end, 0), QByteArray());
  EXPECT_FALSE(spill.read(end - 1, 2));
  EXPECT_FALSE(spill.read(-1, 1));

  SpillFile nowhere(dir.file(QStringLiteral("missing/folder")));
  EXPECT_FALSE(nowhere.isOpen());
  EXPECT_FALSE(nowhere.append("x"));
}

} // namespace
} // namespace olvu
