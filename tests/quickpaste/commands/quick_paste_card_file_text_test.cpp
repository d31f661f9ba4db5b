/*
 * Checks which file path and file name a quick paste card gives, with one table row per case. The
 * same facts go to both functions, because the two results can differ: an image without its copy
 * may still have a name but has no path.
 */
#include "quickpaste/commands/quick_paste_card_file_text.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using Type = ClipboardContentType;
using Text = QuickPasteCardFileText;

// The file-name and file-path commands per kind of card: an image names and locates its PNG
// copy, asks for it while it is not written, and falls back to its text for the name only.
TEST(QuickPasteCardFileTexts, PathAndNamePerCard) {
  const QString copy = QStringLiteral("/c/olvu-file-paste/截图 一_0123abcd.png");
  // The facts start with the card's own type, path and text, followed by the stored item's type
  // and path and the path of the PNG copy; fields left out keep their defaults. In an expected
  // result, true means that the copy is asked for, and {} means no text and no request. For
  // example, " 截图 一 " without a copy gives no path but the trimmed name "截图 一", both with the
  // request set.
  const struct Row {
    const char* name;
    QuickPasteCardFileFacts facts;
    Text path;
    Text fileName;
  } rows[] = {
      {"file card",
       {Type::File, QStringLiteral("/home/u/报告.pdf"), QStringLiteral("报告.pdf")},
       {QStringLiteral("/home/u/报告.pdf")},
       {QStringLiteral("报告.pdf")}},
      {"file card without a path: its text names it",
       {Type::File, QString(), QStringLiteral("  notes.txt \n")},
       {},
       {QStringLiteral("notes.txt")}},
      {"image with its copy written",
       {Type::Image, std::nullopt, QStringLiteral("截图 一"), Type::Image, std::nullopt, copy},
       {copy},
       {QStringLiteral("截图 一_0123abcd.png")}},
      {"image without a copy yet",
       {Type::Image, std::nullopt, QStringLiteral(" 截图 一 "), Type::Image},
       {std::nullopt, true},
       {QStringLiteral("截图 一"), true}},
      {"image without a copy or a text",
       {Type::Image, std::nullopt, QStringLiteral("  "), Type::Image, std::nullopt, QString()},
       {std::nullopt, true},
       {std::nullopt, true}},
      {"image card whose item is gone: the path the card carries",
       {Type::Image, QStringLiteral("/p/a.png"), QStringLiteral("a")},
       {QStringLiteral("/p/a.png")},
       {QStringLiteral("a.png")}},
      {"image card whose stored item is a file now",
       {Type::Image, QStringLiteral("/old.png"), QStringLiteral("x"), Type::File,
        QStringLiteral("/new/b.png")},
       {QStringLiteral("/new/b.png")},
       {QStringLiteral("b.png")}},
      {"text card", {Type::Text, std::nullopt, QStringLiteral("hello")}, {}, {}},
      {"link card", {Type::Link, std::nullopt, QStringLiteral("https://a.b")}, {}, {}},
  };
  for (const Row& row : rows) {
    // Names the row in a failure message, as all rows share the two checks below.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(QuickPasteCardFileTexts::path(row.facts), row.path);
    EXPECT_EQ(QuickPasteCardFileTexts::name(row.facts), row.fileName);
  }
}

} // namespace
} // namespace olvu
