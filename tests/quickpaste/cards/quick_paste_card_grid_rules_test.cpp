/*
 * Checks two sets of pure decisions for the card grid with tables of inputs and expected answers.
 * One decides which search text is marked in the cards and when the empty-search state shows; the
 * other decides which card an open file preview should move to.
 */
#include "quickpaste/cards/quick_paste_card_grid_rules.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(QuickPasteCardGridRules, TheCommittedClipboardSearchMarksTheCardsAndItsEmptyState) {
  struct Case {
    bool clipboard;
    QString query;
    bool noCards, loading;
    QString marked;
    bool empty;
  };
  // The marked text is trimmed and does not depend on loading or on cards found; the empty state
  // needs a non-blank clipboard query, no cards and no loading together.
  const QList<Case> cases = {
      {true, "  tea ", true, false, "tea", true},
      {true, "tea", true, true, "tea", false},   // still loading
      {true, "tea", false, false, "tea", false}, // found some
      {true, "   ", true, false, "", false},     // blank is no search
      {false, "tea", true, false, "", false},    // the application or file search
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quickPasteCardSearchText(c.clipboard, c.query), c.marked) << c.query.toStdString();
    EXPECT_EQ(quickPasteCardShowsEmptySearch(c.clipboard, c.query, c.noCards, c.loading), c.empty)
        << c.query.toStdString() << c.clipboard << c.noCards << c.loading;
  }
}

TEST(QuickPasteCardGridRules, TheDesktopPreviewFollowsTheSelectedFileCard) {
  QuickPasteItemSnapshot file;
  file.id = QUuid::createUuid();
  file.contentType = ClipboardContentType::File;
  file.resolvedFilePath = QStringLiteral("/tmp/a.txt");
  // Copied from the file card, so it differs only in its id and missing path.
  QuickPasteItemSnapshot pathless = file;
  pathless.id = QUuid::createUuid();
  pathless.resolvedFilePath.reset();
  QuickPasteItemSnapshot text;
  text.id = QUuid::createUuid();
  text.contentType = ClipboardContentType::Text;
  // The selected values below index this list: 0 text, 1 file, 2 pathless; -1 and 3 fall outside
  // it.
  const QList<QuickPasteItemSnapshot> cards = {text, file, pathless};
  const QUuid other = QUuid::createUuid();

  struct Case {
    const char* name;
    bool up;
    qint64 selected;
    std::optional<QUuid> previewed;
    // No value means the preview stays as it is, including when it already shows the selected
    // file.
    std::optional<QUuid> expected;
  };
  const QList<Case> cases = {
      {"another file's preview moves on", true, 1, other, file.id},
      {"nothing previewed yet", true, 1, std::nullopt, file.id},
      {"already this one", true, 1, file.id, std::nullopt},
      {"the preview is down", false, 1, other, std::nullopt},
      {"a text card", true, 0, other, std::nullopt},
      {"a file without a path", true, 2, other, std::nullopt},
      {"no selection", true, -1, other, std::nullopt},
      {"past the end", true, 3, other, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto card = quickPasteQuickLookFollowCard(c.up, c.selected, cards, c.previewed);
    EXPECT_EQ(card ? std::optional(card->id) : std::nullopt, c.expected) << c.name;
  }
}

} // namespace
} // namespace olvu
