/*
 * Checks that a card entry takes its id from what it holds, and that scrolling to the leading edge
 * picks its target from the rendered entries before the displayed ones.
 */
#include "quickpaste/panel/quick_paste_card_entry.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using QuickPasteCardGridLeadingScrollPolicy::permissionPromptEntryID;
using QuickPasteCardGridLeadingScrollPolicy::targetID;

TEST(QuickPasteCardEntry, IdsAreStable) {
  QuickPasteItemSnapshot item;
  item.id = QUuid::createUuid();
  const QUuid gap = QUuid::createUuid();
  EXPECT_EQ(QuickPasteCardEntry{item}.id(), item.id);
  EXPECT_EQ(QuickPasteCardEntry{QuickPasteCardEntry::Gap{gap}}.id(), gap);
  // The prompt carries no id of its own, so it gets a fixed one that stays the same across
  // rebuilds of the list.
  EXPECT_EQ(QuickPasteCardEntry{QuickPasteCardEntry::PermissionPrompt{}}.id(),
            QUuid(QStringLiteral("00000000-0000-0000-0000-000000000101")));
}

TEST(QuickPasteCardGridLeadingScrollPolicy, FirstRenderedElseFirstDisplayed) {
  const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
  struct Case {
    const char* label;
    QList<QUuid> rendered, displayed;
    std::optional<QUuid> target;
  };
  // In the first row the prompt appears only among the rendered ids, so it wins although the
  // displayed list starts with a. With nothing rendered, b is taken from the displayed list; with
  // both empty there is no target.
  const QList<Case> cases = {
      {"permission card first", {permissionPromptEntryID(), a}, {a}, permissionPromptEntryID()},
      {"nothing rendered yet", {}, {b, c}, b},
      {"nothing at all", {}, {}, std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    EXPECT_EQ(targetID(k.rendered, k.displayed), k.target);
  }
}

} // namespace
} // namespace olvu
