#pragma once

#include "analysis/highlighted_code.h"
#include "analysis/sensitive_content_reveal_state.h"
#include "model/quick_paste_item_snapshot.h"

#include <QImage>
#include <QString>

#include <optional>

namespace olvu {

// Which pointer movement turns a press on a card into a drag out of the panel.
enum class QuickPasteCardDragActivationMode { UpwardOnly, VerticalAnyDirection, AnyDirection };

// Everything a card is drawn from that its host decides. Two equal values draw the same
// card, so a card is painted again only when its inputs (or its loaded state) change.
struct QuickPasteCardInputs {
  QuickPasteItemSnapshot item;
  int index = 0; // among the item cards
  bool isSelected = false;
  int fileCheckTrigger = 0;
  QString searchText;
  int cardTextSize = 13;
  bool showsFooterByteCount = false;
  bool sensitiveContentMaskingEnabled = false;
  bool isLocked = false;
  QuickPasteCardDragActivationMode dragActivationMode =
      QuickPasteCardDragActivationMode::VerticalAnyDirection;

  friend bool operator==(const QuickPasteCardInputs&, const QuickPasteCardInputs&) = default;
};

// What a card learns after it first shows: each load writes its field, and a result that
// belongs to an older key is dropped before it gets here.
struct QuickPasteCardLoadedState {
  bool fileExists = true;
  qint64 actualFileSize = 0;
  bool isPlainDirectory = false;
  QImage appIcon;
  QImage fileIcon;
  QImage thumbnail;
  std::optional<QString> imageDimensionsText;
  std::optional<HighlightedCode> highlightedCode;
  std::optional<QString> highlightedKey;
  SensitiveContentRevealState reveal;
  int revealBurstToken = 0;
  bool showsSourceApplicationTooltip = false;
};

} // namespace olvu
