#include "quickpaste/data/quick_paste_pinyin_token_cache.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(QuickPastePinyinTokenCacheTest, GivesTheTokenOfTheItemsCurrentText) {
  QuickPastePinyinTokenCache cache;
  const QUuid first = QUuid::createUuid();
  const QUuid second = QUuid::createUuid();
  // Each step asks for one item's text; the answer is always that text's own token.
  const std::pair<QUuid, QString> steps[] = {
      {first, QStringLiteral("你好")},
      {second, QStringLiteral("你好")},
      {first, QStringLiteral("你好")},         // unchanged
      {first, QStringLiteral("报告")},         // edited: made again
      {first, QStringLiteral("Ünïcode text")}, // same length as nothing before
      {first, QString()},
  };
  for (const auto& [id, text] : steps)
    EXPECT_EQ(cache.tokenFor(id, text), PinyinToken::of(text)) << text.toStdString();
  EXPECT_EQ(cache.size(), 2);
}

} // namespace
} // namespace olvu
