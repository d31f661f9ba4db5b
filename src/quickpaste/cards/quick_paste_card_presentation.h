#pragma once

#include "analysis/content_analysis.h"
#include "quickpaste/cards/quick_paste_card_inputs.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

namespace olvu {

enum class QuickPasteCardContentKind { Image, GenericFile, HighlightedCode, HexColor, Text };

// What a card shows, decided from its inputs, its loaded state and the analysis of its
// text; the renderer only draws this. Lengths in points.
struct QuickPasteCardPresentation {
  static constexpr double kCardWidth = 200;
  static constexpr double kCardHeight = 146;
  static constexpr double kCornerRadius = 12;
  static constexpr double kContentPadding = 11;
  static constexpr double kTopBarHeight = 34;
  static constexpr double kSelectedOutlineWidth = 2;

  bool itemHasImageContent = false;
  bool isImageCard = false; // edge to edge, never inset or tinted by selection
  double selectionInset = 0;
  double bodySurfaceHeight = 0;
  double bodySurfaceCornerRadius = 0;
  QString typeLabel;
  std::optional<QString> indexBadgeText; // the first nine cards
  std::optional<QString> sourceHelpText;
  QuickPasteCardContentKind contentKind = QuickPasteCardContentKind::Text;
  QString contentPreview;
  // The preview with the matches not revealed masked; what a text body draws.
  QString displayText;
  bool hasHiddenSensitiveContent = false;
  std::optional<QColor> hexColor;
  std::optional<QString> languageBadge;
  // id:language:bytes:MD5 of the preview; a highlight made under another key is not drawn.
  QString syntaxHighlightKey;
  std::optional<HighlightedCode> highlightedCode;
  std::optional<QImage> image; // the picture of an image card, once known
  std::optional<QString> pillText;
  bool showsFavoriteBadge = false;
  bool showsPinnedBadge = false;

  double contentHorizontalInset() const { return isImageCard ? 0 : kContentPadding; }
};

namespace QuickPasteCardContent {
// Image file extensions a file card shows as a picture.
bool isImageExtension(const QString& lowerCaseSuffix);
std::optional<QString> normalizedResolvedFilePath(const QuickPasteItemSnapshot& item);
bool itemHasImageContent(const QuickPasteItemSnapshot& item);
// The text the card stands for: a pending recognition, a file's name, the search snippet of
// recognised text, else the start of the text ("空内容" when blank). Texts are localised.
QString contentPreview(const QuickPasteItemSnapshot& item, const QString& searchText);
// The file-icon and application-icon keys: a change of either loads anew.
QString fileIconKey(const QuickPasteItemSnapshot& item, bool fileExists);
std::optional<QString> appIconKey(const QuickPasteItemSnapshot& item, bool isPlainDirectory);
// The key of the highlighting of `preview` in `languageID`, or "<id>:none".
QString syntaxHighlightKey(const QUuid& itemID, const std::optional<QString>& languageID,
                           const QString& preview);
// "JS", "TS", "PY", "SH", else the id upper-cased.
QString languageBadgeText(const QString& languageID);
// The key under which the directory handler's name and icon are looked up.
inline const QString kDirectoryHandlerKey = QStringLiteral("inode/directory");
} // namespace QuickPasteCardContent

struct QuickPasteCardPresentationContext {
  ContentAnalysis analysis;       // of the content preview
  std::optional<QImage> svgImage; // the text rendered as SVG, when it is SVG markup
  std::optional<QString> directoryHandlerName;
};

QuickPasteCardPresentation presentQuickPasteCard(const QuickPasteCardInputs& inputs,
                                                 const QuickPasteCardLoadedState& loaded,
                                                 const QuickPasteCardPresentationContext& context);

} // namespace olvu

namespace olvu::QuickPasteCardReveal {
// A tap on the content of a selected card with masking on reveals the next masked match, in
// the detector's order, and bumps the burst token; false when nothing changed.
bool revealFirstMaskedRange(QuickPasteCardLoadedState& loaded, const QuickPasteCardInputs& inputs,
                            const SensitiveContentMatches& matches);
// Deselection, or masking turned off, masks everything again.
void remask(QuickPasteCardLoadedState& loaded);
} // namespace olvu::QuickPasteCardReveal
