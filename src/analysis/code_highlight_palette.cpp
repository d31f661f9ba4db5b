/*
 * Looks up the text colour of an element name by a linear search in one constant table, with the
 * plain colour for a name that has no row. The list of coloured names is built from the same
 * table, so a new row reaches both the lookup and the list.
 */
#include "analysis/code_highlight_palette.h"

#include <array>
#include <utility>
#include <vector>

namespace olvu::CodeHighlightPalette {
namespace {

// Colours are 0xRRGGBB with the alpha byte left at zero; QColor::fromRgb ignores that byte and
// gives an opaque colour.
constexpr QRgb kPlain = 0x1f2329;
constexpr QRgb kKeyword = 0x9c2a8f;
constexpr QRgb kType = 0x1b6b80;
constexpr QRgb kString = 0xb3361f;
constexpr QRgb kComment = 0x6a737d;
constexpr QRgb kNumber = 0x2546c4;
constexpr QRgb kFunction = 0x36599e;
constexpr QRgb kPreprocessor = 0x8a5a00;
constexpr QRgb kVariable = 0x1f7a45;
constexpr QRgb kEscape = 0xc7582a;
constexpr QRgb kKey = 0x1d5fa0;

// Names from Debian's definitions (java, javascript, json, css, html, python, rust, sh and
// the files they include) and ours (swift, typescript, yaml). Brackets, symbols and "normal"
// stay plain text.
constexpr std::array<std::pair<std::string_view, QRgb>, 24> kTable{{
    {"keyword", kKeyword},      {"preproc", kPreprocessor},  {"type", kType},
    {"classname", kType},       {"usertype", kType},         {"attribute", kType},
    {"selector", kKeyword},     {"string", kString},         {"value", kString},
    {"valquote", kString},      {"regexp", kString},         {"specialchar", kEscape},
    {"common_escape", kEscape}, {"unicode_escape", kEscape}, {"comment", kComment},
    {"todo", kComment},         {"url", kComment},           {"number", kNumber},
    {"function", kFunction},    {"variable", kVariable},     {"key", kKey},
    {"keyquote", kKey},         {"property", kKey},          {"label", kPreprocessor},
}};

} // namespace

QColor plainTextColor() {
  return QColor::fromRgb(kPlain);
}

QColor colorForElement(std::string_view element) {
  // The match is exact and case-sensitive: "Keyword" would come out plain.
  for (const auto& [name, rgb] : kTable) {
    if (name == element) return QColor::fromRgb(rgb);
  }
  return plainTextColor();
}

const std::vector<std::string_view>& coloredElements() {
  // Built once, at the first call, in table order: "keyword" is at index 0, "preproc" at 1. The
  // views point at the string literals of kTable, so they stay valid as long as the program runs.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> result;
    for (const auto& entry : kTable)
      result.push_back(entry.first);
    return result;
  }();
  return names;
}

} // namespace olvu::CodeHighlightPalette
