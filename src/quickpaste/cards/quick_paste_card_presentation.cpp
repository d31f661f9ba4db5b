/*
 * Works out what a card draws, such as its text, picture, badges, size pill and measures, from the
 * item, what has been loaded for it so far and the analysis of its text. The inputs are only read
 * and a new value is returned. The preview text is made early because masking, colour, link test,
 * highlight key and character count all read it. The reveal functions at the end do change state:
 * they edit the loaded state, which the next presentation then reads.
 */
#include "quickpaste/cards/quick_paste_card_presentation.h"

#include "analysis/sensitive_content_masking_policy.h"
#include "foundation/app_localization.h"
#include "foundation/text/graphemes.h"
#include "foundation/text/trimming.h"
#include "foundation/uuid_text.h"
#include "model/link_detection.h"
#include "platform/key_modifier_mapping.h"
#include "quickpaste/cards/quick_paste_card_presentation_policies.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace olvu {

namespace {

QString tr(const char* key) {
  return AppLocalization::currentString(QString::fromUtf8(key));
}

QString lowerSuffix(const QString& path) {
  return QFileInfo(path).suffix().toLower();
}

bool isTextual(ClipboardContentType type) {
  return type != ClipboardContentType::Image && type != ClipboardContentType::File;
}

SensitiveContentRevealRanges effectiveRanges(const QuickPasteCardLoadedState& loaded,
                                             const QUuid& id) {
  return loaded.reveal.effectiveRanges(id);
}

// A match counts as revealed only when its own location and length are in the set. One match still
// missing is enough for true; no matches give false.
bool hasHidden(const SensitiveContentMatches& matches,
               const SensitiveContentRevealRanges& revealed) {
  for (const auto& match : matches) {
    if (!revealed.contains({match.range.location, match.range.length})) return true;
  }
  return false;
}

} // namespace

// Expects the suffix in lower case and without its dot: png matches, PNG does not.
bool QuickPasteCardContent::isImageExtension(const QString& suffix) {
  static const QStringList kImage = {"jpg",  "jpeg", "png",  "gif", "webp",
                                     "heic", "heif", "tiff", "bmp"};
  return kImage.contains(suffix);
}

std::optional<QString>
QuickPasteCardContent::normalizedResolvedFilePath(const QuickPasteItemSnapshot& item) {
  if (!item.resolvedFilePath) return std::nullopt;
  QString path = text::trimmedWhitespaceAndNewlines(*item.resolvedFilePath);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

bool QuickPasteCardContent::itemHasImageContent(const QuickPasteItemSnapshot& item) {
  switch (item.contentType) {
  case ClipboardContentType::Image:
    // A picture with neither bytes nor a path is not treated as an image card and falls through to
    // the text kinds.
    return item.hasInlineContentData || item.resolvedFilePath.has_value();
  case ClipboardContentType::File:
    return item.resolvedFilePath && isImageExtension(lowerSuffix(*item.resolvedFilePath));
  default:
    return false;
  }
}

QString QuickPasteCardContent::contentPreview(const QuickPasteItemSnapshot& item,
                                              const QString& searchText) {
  // Pending recognition replaces the preview whatever else the item holds; without a known source
  // kind the usual text is used.
  if (item.ocrStatus == OCRExtractionStatus::Pending && item.ocrSourceType) {
    return *item.ocrSourceType == OCRSourceType::Image ? tr("正在识别图片文字...")
                                                       : tr("正在识别 PDF 文字...");
  }
  if (item.contentType == ClipboardContentType::File) {
    const auto path = normalizedResolvedFilePath(item);
    // The last part of the path is the name. A path such as /tmp/docs/ ends in a slash and has
    // none, so the plain text is tried and then a fixed label.
    const QString name =
        path ? text::trimmedWhitespaceAndNewlines(QFileInfo(*path).fileName()) : QString();
    if (!name.isEmpty()) return name;
    const QString plain = text::trimmedWhitespaceAndNewlines(item.plainText);
    return plain.isEmpty() ? tr("未知文件") : plain;
  }
  if (item.ocrText) {
    if (auto snippet = QuickPasteSearchSnippetPolicy::snippet(
            *item.ocrText, QuickPasteSearchPattern::make(searchText), 240)) {
      return *snippet;
    }
  }
  // The first cut spares trimming the whole of a long text, and its 256 extra graphemes absorb
  // leading whitespace. With 100 spaces before 1000 letters, the 496 graphemes hold 396 letters,
  // and the last cut still fills all 240.
  const QString head =
      text::trimmedWhitespaceAndNewlines(text::graphemePrefix(item.plainText, 496));
  if (head.isEmpty()) return tr("空内容");
  return text::graphemePrefix(head, 240);
}

// The key joins the path, the file's presence and the kind: a file that vanishes turns its 1 into
// 0, so an icon kept under the old key no longer matches.
QString QuickPasteCardContent::fileIconKey(const QuickPasteItemSnapshot& item, bool fileExists) {
  return QStringList{uuidText(item.id), normalizedResolvedFilePath(item).value_or(QString()),
                     fileExists ? QStringLiteral("1") : QStringLiteral("0"),
                     itemHasImageContent(item) ? QStringLiteral("image") : QStringLiteral("file")}
      .join(QLatin1Char('|'));
}

std::optional<QString> QuickPasteCardContent::appIconKey(const QuickPasteItemSnapshot& item,
                                                         bool isPlainDirectory) {
  // Plain folders share one key, whichever application they were copied from.
  if (isPlainDirectory) return kDirectoryHandlerKey;
  if (!item.appBundleId || item.appBundleId->isEmpty()) return std::nullopt;
  return item.appBundleId;
}

QString QuickPasteCardContent::syntaxHighlightKey(const QUuid& itemID,
                                                  const std::optional<QString>& languageID,
                                                  const QString& preview) {
  if (!languageID) return uuidText(itemID) + QStringLiteral(":none");
  // Byte count and hash tie the key to the exact preview, so a changed preview gets a new key. MD5
  // serves only as a short fingerprint.
  const QByteArray bytes = preview.toUtf8();
  return QStringList{
      uuidText(itemID), *languageID, QString::number(bytes.size()),
      QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())}
      .join(QLatin1Char(':'));
}

QString QuickPasteCardContent::languageBadgeText(const QString& id) {
  if (id == QLatin1String("javascript")) return QStringLiteral("JS");
  if (id == QLatin1String("typescript")) return QStringLiteral("TS");
  if (id == QLatin1String("python")) return QStringLiteral("PY");
  if (id == QLatin1String("bash")) return QStringLiteral("SH");
  return id.toUpper();
}

namespace {

// The type label: the first rule that applies.
QString typeLabelOf(const QuickPasteItemSnapshot& item, const QuickPasteCardLoadedState& loaded,
                    const std::optional<QString>& languageBadge, bool isSvg, bool isLink) {
  if (isSvg) return QStringLiteral("SVG");
  if (isLink) return QStringLiteral("URL");
  if (item.resolvedFilePath) {
    const QString suffix = QFileInfo(*item.resolvedFilePath).suffix().toUpper();
    // Tested before the suffix is used, so a folder named notes.v2 reads FOLDER and not V2.
    if (loaded.isPlainDirectory) return QStringLiteral("FOLDER");
    return suffix.isEmpty() ? QStringLiteral("FILE") : suffix;
  }
  if (item.contentType == ClipboardContentType::Image) return QStringLiteral("PNG");
  if (item.contentType == ClipboardContentType::File) return QStringLiteral("FILE");
  return languageBadge.value_or(QStringLiteral("TXT"));
}

// The size pill: the picture's dimensions or the text's characters, and the byte count.
std::optional<QString> sizePillText(const QuickPasteCardInputs& inputs,
                                    const QuickPasteCardLoadedState& loaded,
                                    const QuickPasteCardPresentation& p, bool genericFile) {
  // The presentation must already hold isImageCard and contentPreview, which are read below.
  const QuickPasteItemSnapshot& item = inputs.item;
  std::optional<QString> dimension;
  if (p.isImageCard) {
    dimension = loaded.imageDimensionsText;
  } else if (!genericFile) {
    dimension = AppLocalization::currentFormattedString(
        QStringLiteral("%lld 字符"), {qlonglong(text::graphemeCount(p.contentPreview))});
  }
  std::optional<QString> bytes;
  const auto format = QuickPasteCardMetadataFormatter::formatFileSize;
  if (isTextual(item.contentType)) {
    bytes = format(item.inlineContentByteCount);
  } else if (item.resolvedFilePath && !loaded.fileExists) {
    // A file that is gone shows no size, even when the item still has a recorded byte count.
    bytes = std::nullopt;
  } else if (item.resolvedFilePath && loaded.actualFileSize > 0) {
    bytes = format(loaded.actualFileSize);
  } else if (item.inlineContentByteCount >= 1) {
    // Used when the size on disk is 0 or the item has no path; a count of 0 leaves the size out.
    bytes = format(item.inlineContentByteCount);
  }
  const QString text = QuickPasteCardMetadataFormatter::metadataText(dimension, bytes);
  if (text.isEmpty()) return std::nullopt;
  return text;
}

} // namespace

QuickPasteCardPresentation presentQuickPasteCard(const QuickPasteCardInputs& inputs,
                                                 const QuickPasteCardLoadedState& loaded,
                                                 const QuickPasteCardPresentationContext& context) {
  using P = QuickPasteCardPresentation;
  namespace C = QuickPasteCardContent;
  const QuickPasteItemSnapshot& item = inputs.item;
  P p;
  p.itemHasImageContent = C::itemHasImageContent(item);
  const bool isSvg = isTextual(item.contentType) && context.svgImage.has_value();
  p.isImageCard = p.itemHasImageContent || isSvg;
  // Only selected cards without a picture are inset: the body then loses 2 in height and 2 in
  // corner radius, which is held at 0 or more.
  p.selectionInset = inputs.isSelected && !p.isImageCard ? 2 : 0;
  p.bodySurfaceCornerRadius = std::max(0.0, P::kCornerRadius - p.selectionInset);
  p.bodySurfaceHeight = P::kCardHeight - P::kTopBarHeight - p.selectionInset;
  // The index counts from 0, so cards 0 to 8 get the digits 1 to 9 and the tenth card has no
  // badge.
  if (inputs.index <= 8) {
    // Alt with the card's digit pastes it; named as the keyboard names the keys ("Alt+1").
    p.indexBadgeText =
        shortcutDisplayText(QStringLiteral("⌥%1").arg(inputs.index + 1), KeyMappingContext::InApp);
  }
  p.contentPreview = C::contentPreview(item, inputs.searchText);

  // Masking: the matches of the preview, those not revealed drawn as blocks.
  const bool masking = inputs.sensitiveContentMaskingEnabled;
  const SensitiveContentMatches matches =
      masking ? context.analysis.sensitiveMatches : SensitiveContentMatches{};
  const auto revealed = effectiveRanges(loaded, item.id);
  p.hasHiddenSensitiveContent = masking && hasHidden(matches, revealed);
  p.displayText =
      SensitiveContentMaskingPolicy::maskedString(p.contentPreview, masking, matches, revealed);
  if (masking && context.analysis.pending) p.displayText.clear(); // nothing drawn in clear yet

  p.hexColor = QuickPasteHexColorTextPresentation::color(p.contentPreview);
  // The language stays unset for colours, pictures and text with hidden parts. Without it
  // highlighted code is not used below, so a card with masked text falls back to the plainer
  // kinds.
  std::optional<QString> languageID;
  if (!p.hexColor && !p.isImageCard && !p.hasHiddenSensitiveContent &&
      isTextual(item.contentType) && context.analysis.language) {
    languageID = context.analysis.language->id;
    p.languageBadge = C::languageBadgeText(*languageID);
  }
  p.syntaxHighlightKey = C::syntaxHighlightKey(item.id, languageID, p.contentPreview);
  // Loaded code can belong to an earlier preview, so it is taken only when its key equals the one
  // just computed.
  if (loaded.highlightedCode && loaded.highlightedKey == p.syntaxHighlightKey && languageID) {
    p.highlightedCode = loaded.highlightedCode;
  }

  const bool isLink = item.contentType == ClipboardContentType::Link ||
                      item.detectedLinkURLString.has_value() ||
                      ((item.contentType == ClipboardContentType::Text ||
                        item.contentType == ClipboardContentType::Code) &&
                       quickPasteIsLinkText(p.contentPreview));
  const bool genericFile =
      item.contentType == ClipboardContentType::File &&
      (!item.resolvedFilePath || !C::isImageExtension(lowerSuffix(*item.resolvedFilePath)));

  p.typeLabel = typeLabelOf(item, loaded, p.languageBadge, isSvg, isLink);

  const QString source = text::trimmedWhitespaceAndNewlines(
      loaded.isPlainDirectory ? context.directoryHandlerName.value_or(QString())
                              : item.appName.value_or(QString()));
  if (!source.isEmpty()) p.sourceHelpText = source;

  // The picture kind comes first and holds even while no thumbnail is loaded; the image then stays
  // empty. Highlighted code and a hex colour cannot both be set, since a colour blocks the
  // language.
  if (p.isImageCard) {
    p.contentKind = QuickPasteCardContentKind::Image;
    if (isSvg && item.contentType != ClipboardContentType::Image)
      p.image = context.svgImage;
    else if (!loaded.thumbnail.isNull())
      p.image = loaded.thumbnail;
  } else if (genericFile) {
    p.contentKind = QuickPasteCardContentKind::GenericFile;
  } else if (p.highlightedCode) {
    p.contentKind = QuickPasteCardContentKind::HighlightedCode;
  } else if (p.hexColor) {
    p.contentKind = QuickPasteCardContentKind::HexColor;
  } else {
    p.contentKind = QuickPasteCardContentKind::Text;
  }

  if (inputs.showsFooterByteCount) p.pillText = sizePillText(inputs, loaded, p, genericFile);
  p.showsFavoriteBadge = item.isFavorite;
  p.showsPinnedBadge = item.isPinned;
  return p;
}

} // namespace olvu

namespace olvu {

// Reveals one match a call, in list order, and tells whether it changed anything. With matches at
// 0 and 20, the first call reveals the one at 0, the second the one at 20, and a third returns
// false.
bool QuickPasteCardReveal::revealFirstMaskedRange(QuickPasteCardLoadedState& loaded,
                                                  const QuickPasteCardInputs& inputs,
                                                  const SensitiveContentMatches& matches) {
  if (!inputs.isSelected || !inputs.sensitiveContentMaskingEnabled || inputs.isLocked) return false;
  const QUuid& id = inputs.item.id;
  const auto revealed = loaded.reveal.effectiveRanges(id);
  for (const auto& match : matches) {
    const SensitiveContentRevealRange range{match.range.location, match.range.length};
    if (revealed.contains(range)) continue;
    SensitiveContentRevealState next = loaded.reveal;
    // The reset has to come before the insert: it is there for ranges of another item, and run
    // afterwards it could drop the range just added.
    next.resetIfItemChanged(id);
    next.currentItemID = id;
    next.revealedRanges.insert(range);
    loaded.reveal = next;
    // Goes up only when a range was newly revealed, so two reveals in a row leave different
    // values.
    ++loaded.revealBurstToken;
    return true;
  }
  return false;
}

void QuickPasteCardReveal::remask(QuickPasteCardLoadedState& loaded) {
  // Clears the revealed ranges at once; the burst token keeps its value.
  loaded.reveal = {};
}

} // namespace olvu
