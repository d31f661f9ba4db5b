#pragma once

#include <QString>

#include <array>
#include <optional>

namespace olvu {

// The seven QuickPaste colours a user sets by hand, each once per colour scheme. The panel
// background control also sets the preview background of its scheme.
enum class QuickPasteManualColorControl {
  PanelBackground,
  SearchForeground,
  CardTopBar,
  CardSelectedTopBar,
  CategoryActive,
  CategoryForeground,
  CategorySelectedForeground,
};

inline constexpr std::array kAllQuickPasteManualColorControls{
    QuickPasteManualColorControl::PanelBackground,
    QuickPasteManualColorControl::SearchForeground,
    QuickPasteManualColorControl::CardTopBar,
    QuickPasteManualColorControl::CardSelectedTopBar,
    QuickPasteManualColorControl::CategoryActive,
    QuickPasteManualColorControl::CategoryForeground,
    QuickPasteManualColorControl::CategorySelectedForeground,
};

namespace QuickPasteManualColors {

// The control's title (a source text).
QString title(QuickPasteManualColorControl control);
// The default colour text of the scheme ("F1F7FF" light, "343638" dark for the panel).
QString defaultHex(QuickPasteManualColorControl control, bool dark);
// A colour text as stored: blanks and "#" trimmed, upper case, exactly six hexadecimal
// digits; none for anything else ("#GGG", five digits).
std::optional<QString> normalizedHex(const QString& text);

} // namespace QuickPasteManualColors

} // namespace olvu
