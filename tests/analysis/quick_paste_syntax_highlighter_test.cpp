/*
 * Checks that highlighting leaves the text unchanged, that the format ranges cover it completely,
 * and that chosen tokens get the palette's colour for their element. One helper looks up the
 * colour at a position and the other walks all ranges; most tests combine the two. Positions count
 * UTF-16 units, so the samples with é and 😀 reveal offsets counted in bytes or code points. The
 * inputs go from short samples through long single lines to the size limit and empty code.
 */
#include "analysis/code_highlight_palette.h"
#include "analysis/code_language_definitions.h"
#include "analysis/code_preview_style.h"
#include "analysis/quick_paste_syntax_highlighter.h"

#include <QTextBlockFormat>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// The colour drawn at `position`, or an invalid colour when no range covers it.
QColor colorAt(const HighlightedCode& code, qsizetype position) {
  // Ranges are half open: one with start 4 and length 3 covers positions 4 to 6, and 7 belongs to
  // the next.
  for (const auto& range : code.formats) {
    if (position >= range.start && position < range.start + range.length)
      return range.format.foreground().color();
  }
  return {};
}

// Ranges in order, without gaps or overlaps, from the first character to the last, each
// in the preview font with the preview line spacing.
void expectStyledEverywhere(const HighlightedCode& code, const char* name) {
  // The position where the next range has to start. After a range from 0 to 5, a start of 4 would
  // be an overlap and 6 a gap; the check after the loop finds an uncovered tail.
  qsizetype next = 0;
  for (const auto& range : code.formats) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(range.start, next) << name;
    ASSERT_GT(range.length, 0) << name;
    next = range.start + range.length;
    const QFont font = range.format.font();
    EXPECT_EQ(font.pixelSize(), CodePreviewStyle::kFontPixelSize) << name;
    EXPECT_TRUE(font.fixedPitch()) << name;
    EXPECT_EQ(font.weight(), QFont::Normal) << name;
    EXPECT_FALSE(font.italic()) << name;
    // Line height is a block format property, but here it is carried by the character formats, so
    // it is read through the generic property getters.
    EXPECT_EQ(range.format.doubleProperty(QTextFormat::LineHeight),
              CodePreviewStyle::kExtraLineSpacing)
        << name;
    EXPECT_EQ(range.format.intProperty(QTextFormat::LineHeightType),
              int(QTextBlockFormat::LineDistanceHeight))
        << name;
  }
  EXPECT_EQ(next, code.text.size()) << name;
}

TEST(QuickPasteSyntaxHighlighterTest, ColoursEveryLanguage) {
  // The first rows of the languages must follow the order of languageKeys(), because the last
  // check compares the two lists in order. A language added there needs a row here. Some rows put
  // a keyword inside a multi-line string, where it must get the string colour.
  const struct {
    const char* key;
    QString code;
    QString token; // the first occurrence is checked
    const char* element;
  } cases[] = {
      {"swift", "@MainActor final class A {\n  func f() -> String { \"x\" }\n}", "func", "keyword"},
      {"swift", "let s = \"\"\"\nclass\n\"\"\"", "class", "string"},
      {"json", "{\"name\": \"olvu\", \"n\": 3, \"ok\": true}", "true", "keyword"},
      {"javascript", "function f(a) { return a + 1; } // done", "// done", "comment"},
      {"typescript", "interface A { x: number }\nconst f = (a: string): A => ({ x: 1 });",
       "interface", "keyword"},
      {"typescript", "const t = `a\nclass ${x}`;", "class", "string"},
      {"html", "<!DOCTYPE html>\n<html><body class=\"x\">hi</body></html>", "\"x\"", "string"},
      {"css", "/* x */ .card { color: #fff; margin: 0 auto; }", "/* x */", "comment"},
      {"python", "# ünïcode 😀\ndef f(x):\n    return x", "def", "keyword"},
      {"bash", "echo hi\r\nif true; then echo 'ok'; fi", "if", "keyword"},
      {"yaml", "name: olvu # the app\nitems:\n  - &a 12\n", "# the app", "comment"},
      {"yaml", "flag: true\n", "true", "keyword"},
      {"java", "/* a\n b */ public class X {}", "b */", "comment"},
      {"rust", "fn main() { let s = \"é😀\"; println!(\"{}\", s); }", "let", "keyword"},
      {"c", "#include <stdio.h>\nint main(void) { return 0; }", "#include", "preproc"},
  };
  // One highlighter serves all rows, so switching from one language to another is covered too.
  QuickPasteSyntaxHighlighter highlighter;
  QStringList keysSeen;
  for (const auto& c : cases) {
    const QString& code = c.code;
    keysSeen << c.key;
    const auto result = highlighter.highlightedCode(code, c.key);
    ASSERT_TRUE(result.has_value()) << c.key;
    EXPECT_EQ(result->text, code) << c.key;
    expectStyledEverywhere(*result, c.key);
    const qsizetype at = code.indexOf(c.token);
    // A token that is not in its sample gives -1, and the loop below would then read before the
    // start of the text.
    ASSERT_GE(at, 0) << c.key;
    for (qsizetype i = at; i < at + c.token.size(); ++i) {
      // Blanks inside a token such as "// done" show no foreground colour, so theirs does not
      // matter.
      if (code[i].isSpace()) continue;
      EXPECT_EQ(colorAt(*result, i), CodeHighlightPalette::colorForElement(c.element))
          << c.key << " at " << i;
    }
  }
  keysSeen.removeDuplicates();
  EXPECT_EQ(keysSeen, CodeLanguageDefinitions::languageKeys());
}

TEST(QuickPasteSyntaxHighlighterTest, LongLinesKeepTheirColours) {
  // One 12 KB line (the engine gets it in chunks) with non-ASCII text before the tokens.
  const QString code = "x = ['é😀', " + QString("7, ").repeated(4000) + "'end']";
  QuickPasteSyntaxHighlighter highlighter;
  const auto result = highlighter.highlightedCode(code, "python");
  ASSERT_TRUE(result.has_value());
  expectStyledEverywhere(*result, "long line");
  const QColor number = CodeHighlightPalette::colorForElement("number");
  // The digit 7 occurs only in the repeated numbers, so this visits all 4000 of them. ASSERT stops
  // at the first wrong one, where EXPECT could print thousands of failures.
  for (qsizetype i = code.indexOf('7'); i >= 0; i = code.indexOf('7', i + 1))
    ASSERT_EQ(colorAt(*result, i), number) << i;
  // The last token lies about 12,000 units into the line, so an offset that drifts from chunk to
  // chunk shows up here. With its quotes it is 5 characters long.
  const qsizetype end = code.indexOf("'end'");
  for (qsizetype i = end; i < end + 5; ++i)
    EXPECT_EQ(colorAt(*result, i), CodeHighlightPalette::colorForElement("string")) << i;
}

// A line of minified code reaches the engine in short chunks: its keywords and strings keep
// their colours along the whole line.
TEST(QuickPasteSyntaxHighlighterTest, MinifiedCodeKeepsItsColours) {
  // Repeated without a line break, so all 200 copies form a single line.
  const QString code =
      QStringLiteral("function l(a){const p=s.fetch({limit:a,order:'recent'});return "
                     "p.filter(i=>i.pinned||i.count>42)};")
          .repeated(200);
  QuickPasteSyntaxHighlighter highlighter;
  const auto result = highlighter.highlightedCode(code, "javascript");
  ASSERT_TRUE(result.has_value());
  expectStyledEverywhere(*result, "minified");
  const struct {
    const char* token;
    const char* element;
  } tokens[] = {{"return", "keyword"}, {"function", "keyword"}, {"'recent'", "string"}};
  for (const auto& t : tokens) {
    const QString token = QString::fromLatin1(t.token);
    // Each token occurs once in a copy, so 200 places are checked for each.
    for (qsizetype at = code.indexOf(token); at >= 0; at = code.indexOf(token, at + 1))
      for (qsizetype i = at; i < at + token.size(); ++i)
        ASSERT_EQ(colorAt(*result, i), CodeHighlightPalette::colorForElement(t.element))
            << t.token << " at " << i;
  }
}

// A language without a definition gives no value at all, not the plain text in one colour.
TEST(QuickPasteSyntaxHighlighterTest, UnknownLanguageGivesNone) {
  QuickPasteSyntaxHighlighter highlighter;
  EXPECT_FALSE(highlighter.highlightedCode("x", "cobol").has_value());
}

TEST(QuickPasteSyntaxHighlighterTest, SizeLimitCountsUtf8Bytes) {
  const QString e = QString::fromUtf8("é");
  // 204'798 letters and the two bytes of é make exactly 204'800. One more letter makes 204'801
  // bytes in only 204'800 characters, and 102'401 é are 204'802 bytes, so a limit counted in
  // characters would accept both.
  const struct {
    const char* name;
    QString code;
    bool highlighted;
  } cases[] = {
      {"exactly the limit", QString(204'798, 'a') + e, true},
      {"one byte over", QString(204'799, 'a') + e, false},
      {"few characters, many bytes", e.repeated(102'401), false},
      {"far over", QString(300'000, 'a'), false},
  };
  QuickPasteSyntaxHighlighter highlighter;
  for (const auto& c : cases) {
    // Checks the table against the constant first: if the limit changes, the test stops here and
    // not with a misleading highlighting failure.
    ASSERT_EQ(c.code.toUtf8().size() <= QuickPasteSyntaxHighlighter::kMaximumUtf8Bytes,
              c.highlighted)
        << c.name;
    const auto result = highlighter.highlightedCode(c.code, "python");
    EXPECT_EQ(result.has_value(), c.highlighted) << c.name;
    if (result) expectStyledEverywhere(*result, c.name);
  }
}

// Empty code in a known language counts as highlighted: the result exists and holds no text and no
// ranges, unlike the missing value for an unknown language or for code that is too long.
TEST(QuickPasteSyntaxHighlighterTest, EmptyCodeGivesAnEmptyValue) {
  QuickPasteSyntaxHighlighter highlighter;
  const auto result = highlighter.highlightedCode(QString(), "swift");
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->text.isEmpty());
  EXPECT_TRUE(result->formats.isEmpty());
}

} // namespace
} // namespace olvu
