#include "quickpaste/data/quick_paste_form_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace olvu::test {
namespace {

struct Block {
  std::string text;
  char* at = nullptr;
};

// Blocks of every size class (none, small, at the chunk's end, large) kept, some released,
// then compacted: the live ones keep their bytes at their new places and the released
// chunks' room is given back.
TEST(QuickPasteFormArenaTest, KeepsReleasesAndCompactsBlocks) {
  QuickPasteFormArena arena;
  std::vector<Block> blocks;
  const std::vector<size_t> sizes = {0,
                                     1,
                                     100,
                                     QuickPasteFormArena::kLargeBlock - 1,
                                     QuickPasteFormArena::kLargeBlock,
                                     QuickPasteFormArena::kChunkSize * 2};
  for (int round = 0; round < 40; ++round) {
    for (const size_t size : sizes) {
      Block block{std::string(size, char('a' + (round + int(size)) % 26)), nullptr};
      block.at = arena.keep(block.text);
      EXPECT_EQ(block.at == nullptr, size == 0);
      blocks.push_back(std::move(block));
    }
  }
  qint64 live = 0;
  for (const Block& block : blocks)
    live += qint64(block.text.size());
  EXPECT_EQ(arena.liveBytes(), live);
  EXPECT_FALSE(arena.wantsCompaction());
  const qint64 full = arena.memoryBytes();

  // Every block but one in eight goes.
  std::vector<Block> kept;
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (i % 8 == 0) {
      kept.push_back(blocks[i]);
    } else {
      arena.release(blocks[i].at, blocks[i].text.size());
    }
  }
  ASSERT_TRUE(arena.wantsCompaction());
  arena.compact([&kept](const auto& move) {
    for (Block& block : kept)
      block.at = move(block.at, block.text.size());
  });
  EXPECT_FALSE(arena.wantsCompaction());
  live = 0;
  for (const Block& block : kept) {
    live += qint64(block.text.size());
    EXPECT_EQ(std::string_view(block.at, block.text.size()), block.text);
  }
  EXPECT_EQ(arena.liveBytes(), live);
  EXPECT_LT(arena.memoryBytes(), full / 4);

  for (const Block& block : kept)
    arena.release(block.at, block.text.size());
  arena.compact([](const auto&) {});
  EXPECT_EQ(arena.liveBytes(), 0);
  EXPECT_EQ(arena.memoryBytes(), 0);
}

} // namespace
} // namespace olvu::test
