#include "foundation/text/pinyin_token.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// A long text made a piece at a time gives the form of the whole: the pieces are cut at
// blanks and line ends, surrogate pairs stay whole.
TEST(PinyinToken, APieceAtATimeGivesTheFormOfTheWhole) {
  const QString words[] = {QStringLiteral("你好"), QStringLiteral("中文"),
                           QStringLiteral("Ünïcödé"), QStringLiteral("𠀀x"),
                           QStringLiteral("copy42")};
  QString text;
  for (int i = 0; i < 300; ++i)
    text += words[i % 5] + (i % 7 == 0 ? QStringLiteral("\n") : QStringLiteral(" "));
  const PinyinToken whole = PinyinToken::of(text);
  for (const qsizetype chunk : {16, 37, 100, 4096}) {
    SCOPED_TRACE(chunk);
    const std::optional<PinyinToken> pieces = PinyinToken::of(text, chunk, nullptr);
    ASSERT_TRUE(pieces);
    EXPECT_EQ(*pieces, whole);
  }
}

// The work stops between two pieces once it is no longer wanted.
TEST(PinyinToken, AMadeFormIsCancelledBetweenPieces) {
  QString text;
  for (int i = 0; i < 1000; ++i)
    text += QStringLiteral("中文 ");
  int asked = 0;
  EXPECT_FALSE(PinyinToken::of(text, 64, [&] { return ++asked == 3; }));
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(PinyinToken::of(QString(), 64, [] { return true; }), PinyinToken{});
}

} // namespace
} // namespace olvu
