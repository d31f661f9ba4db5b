#pragma once

#include <QColor>

#include <string_view>
#include <vector>

namespace olvu {

// The one colour table of highlighted code: a light theme, used whatever the desktop's
// appearance, since cards and previews draw code on a light surface in both modes. Keys are
// the element names of source-highlight's language definitions.
namespace CodeHighlightPalette {

QColor plainTextColor();
// The colour of `element`; plain text for an element the table does not know.
QColor colorForElement(std::string_view element);
// Every element name the table colours (the formatter registers one formatter for each).
const std::vector<std::string_view>& coloredElements();

} // namespace CodeHighlightPalette
} // namespace olvu
