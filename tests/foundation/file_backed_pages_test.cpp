#include "foundation/file_backed_pages.h"

#include "support/resident_memory.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace olvu::test {
namespace {

void fill(char* at, size_t size, char seed) {
  for (size_t i = 0; i < size; ++i)
    at[i] = char(seed + char(i % 251));
}

bool holds(const char* at, size_t size, char seed) {
  for (size_t i = 0; i < size; ++i)
    if (at[i] != char(seed + char(i % 251))) return false;
  return true;
}

// Blocks of every size class, in a file and where none can be made: each keeps its bytes
// through a release from memory, a freed block's file room is taken again by a block of its
// size, and only blocks from the file are let go.
TEST(FileBackedPagesTest, BlocksKeepTheirBytesThroughARelease) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Case {
    const char* name;
    QString folder;
    bool fileBacked;
  };
  const std::vector<Case> cases = {
      {"file", folder.path(), true},
      {"no folder named", QString(), false},
      {"folder missing", folder.filePath(QStringLiteral("missing")), false},
  };
  const std::vector<size_t> sizes = {1, 100, 4095, 4096, 3 * 4096 + 1, 256 * 1024};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileBackedPages pages(c.folder);
    EXPECT_EQ(pages.isFileBacked(), c.fileBacked);
    std::vector<char*> blocks;
    for (size_t i = 0; i < sizes.size(); ++i) {
      blocks.push_back(static_cast<char*>(pages.allocate(sizes[i])));
      fill(blocks[i], sizes[i], char(i));
    }
    EXPECT_EQ(pages.mappedBytes() > 0, c.fileBacked);
    const qint64 mapped = pages.mappedBytes();

    char* const chunk = blocks.back();
    const qint64 before = residentKilobytesAt(chunk);
    pages.releaseResident();
    if (c.fileBacked) {
      EXPECT_EQ(before, 256);
      EXPECT_EQ(residentKilobytesAt(chunk), 0);
      pages.restoreResident(); // mapped back without a writer or a reader touching them
      EXPECT_EQ(residentKilobytesAt(chunk), 256);
    }
    for (size_t i = 0; i < sizes.size(); ++i)
      EXPECT_TRUE(holds(blocks[i], sizes[i], char(i))) << sizes[i];

    // A chunk freed and taken again: its room in the file serves, with the new bytes.
    pages.deallocate(chunk, sizes.back());
    blocks.back() = static_cast<char*>(pages.allocate(sizes.back()));
    fill(blocks.back(), sizes.back(), 'z');
    EXPECT_EQ(pages.mappedBytes(), mapped);
    pages.releaseResident();
    EXPECT_TRUE(holds(blocks.back(), sizes.back(), 'z'));

    for (size_t i = 0; i < sizes.size(); ++i)
      pages.deallocate(blocks[i], sizes[i]);
    EXPECT_EQ(pages.mappedBytes(), 0);
  }
}

// A container over the pages grows, is let go from memory, and reads back the same.
TEST(FileBackedPagesTest, ContainerOverThePagesKeepsItsElements) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto pages = FileBackedPages::make(folder.path());
  {
    std::vector<qint64, FileBackedAllocator<qint64>> values{FileBackedAllocator<qint64>(pages)};
    for (qint64 i = 0; i < 100'000; ++i)
      values.push_back(i * 7);
    EXPECT_GE(pages->mappedBytes(), qint64(values.capacity() * sizeof(qint64)));
    pages->releaseResident();
    for (qint64 i = 0; i < 100'000; ++i)
      ASSERT_EQ(values[size_t(i)], i * 7) << i;
  }
  EXPECT_EQ(pages->mappedBytes(), 0);
}

} // namespace
} // namespace olvu::test
