/*
 * Runs a table of texts through the language detector and compares the key it returns with the
 * expected one. The rows cover the lower length limit, the upper byte limit, JSON, Markdown,
 * shebang lines, ties, and texts whose answer depends on being typed as Text or as Code. A
 * separate test checks the display names looked up by key.
 */
#include "analysis/quick_paste_code_language_detector.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using Type = ClipboardContentType;

struct DetectionCase {
  // Becomes part of the test's name through the generator at the end of the table, so it must be
  // unique and hold only letters, digits and underscores.
  const char* name;
  QString text;
  Type type;
  const char* expected; // language key, or nullptr for none
};

class CodeLanguageDetectionTest : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(CodeLanguageDetectionTest, NamesTheLanguage) {
  const DetectionCase& c = GetParam();
  const auto language = QuickPasteCodeLanguageDetector::detectLanguage(c.text, c.type);
  // The message after the check is evaluated only when the check fails, that is when language
  // holds a value, so the dereference never meets an empty optional.
  if (!c.expected) {
    EXPECT_FALSE(language.has_value()) << language->id.toStdString();
  } else {
    ASSERT_TRUE(language.has_value());
    EXPECT_EQ(language->id, QString::fromLatin1(c.expected));
  }
}

// Filler that scores nothing, padded with 'a' to an exact UTF-8 size (é is two bytes).
QString ofUtf8Size(qsizetype bytes) {
  // Needs at least 2 bytes. For 204'801 it gives é and 204'799 letters, which is only 204'800
  // characters, so a limit counted in characters would let that row through.
  return QStringLiteral("é") + QString(bytes - 2, u'a');
}

// Real code just under the byte limit: every rule still reaches its answer.
const QString kLargeRust = QStringLiteral("use std::io;\nfn main() {\n    let mut n = 1;\n"
                                          "    println!(\"{}\", n);\n}\n")
                               .repeated(2900); // 200,100 bytes

// The first row has 7 characters once the white space around it is gone, while "let a=12" has 8
// and is accepted. The second row has 11 UTF-16 units but 7 visible characters, as each of its
// four accents joins the e before it. Filler typed as Code comes out as swift, so swift there can
// mean that no other language matched; the two let lines show the same text giving no language
// when typed as Text.
INSTANTIATE_TEST_SUITE_P(
    Table, CodeLanguageDetectionTest,
    ::testing::Values(
        DetectionCase{"sevenCharactersAsCode", "  let a=1 \n", Type::Code, nullptr},
        DetectionCase{"sevenClustersAsCode", QStringLiteral("e\u0301e\u0301e\u0301e\u0301abc"),
                      Type::Code, nullptr},
        DetectionCase{"eightCharactersAsCode", "let a=12", Type::Code, "swift"},
        DetectionCase{"tooManyBytes", ofUtf8Size(204'801), Type::Code, nullptr},
        DetectionCase{"bytesAtTheLimit", ofUtf8Size(204'800), Type::Code, "swift"},
        DetectionCase{"singleLineJsonArray", "[1, 2, {\"a\": true}]", Type::Text, "json"},
        DetectionCase{"brokenJsonGoesOn", "{ broken: \n console.log(x); }", Type::Text,
                      "javascript"},
        DetectionCase{"markdownFence", "# Notes\n```swift\nlet x = 1;\n```", Type::Code, nullptr},
        DetectionCase{"shebangIsNotMarkdown", "#!/bin/bash\n# Notes\n```\necho hi\n```", Type::Text,
                      "bash"},
        DetectionCase{"shellScript", "#!/bin/bash\necho hello", Type::Text, "bash"},
        DetectionCase{"headingAndList", "# Title\n- item", Type::Code, nullptr},
        DetectionCase{"headingAloneIsNotMarkdown", "# Title\nsome text here", Type::Code, "swift"},
        DetectionCase{"singleLineText", "const value = 42;", Type::Text, nullptr},
        DetectionCase{"rust", "fn main() {\n    println!(\"hi\");\n}", Type::Text, "rust"},
        DetectionCase{"twoLetLinesAsText", "let a = 1;\nlet b = 2;", Type::Text, nullptr},
        DetectionCase{"twoLetLinesAsCode", "let a = 1;\nlet b = 2;", Type::Code, "swift"},
        DetectionCase{"tieGoesToEarlierLanguage",
                      "guard let x = y else { return }\nconsole.log(@z)", Type::Text, "javascript"},
        DetectionCase{"proseWithoutToken", "Dear team,\nthe meeting moved to Friday.", Type::Text,
                      nullptr},
        DetectionCase{"python", "def greet(name):\n    print(self.name)", Type::Text, "python"},
        DetectionCase{"html", "<!DOCTYPE html>\n<div>hi</div>", Type::Text, "html"},
        DetectionCase{"ruleAfterBlankLines",
                      "x = {\n" + QStringLiteral(" \n\t\r\n").repeated(2000) + "fn main() {",
                      Type::Text, "rust"},
        DetectionCase{"largeSource", kLargeRust, Type::Text, "rust"},
        DetectionCase{"cProgram",
                      "#include <stdio.h>\n\nint main(void) {\n    printf(\"hello\\n\");\n"
                      "    return 0;\n}",
                      Type::Text, "c"},
        DetectionCase{"cFunctionWithoutMain",
                      "#include \"list.h\"\n\nstatic size_t count(const struct node *n) {\n"
                      "    size_t k = 0;\n    for (; n; n = n->next) k++;\n    return k;\n}",
                      Type::Text, "c"}),
    [](const auto& info) { return std::string(info.param.name); });

// The key and the shown name can differ, as bash is shown as Shell. A key the detector does not
// know gives no value.
TEST(CodeLanguageTest, LanguagesCarryTheirNames) {
  EXPECT_EQ(QuickPasteCodeLanguageDetector::language("bash")->displayName, "Shell");
  EXPECT_EQ(QuickPasteCodeLanguageDetector::language("json")->displayName, "JSON");
  EXPECT_FALSE(QuickPasteCodeLanguageDetector::language("go").has_value());
}

} // namespace
} // namespace olvu
