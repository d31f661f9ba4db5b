#pragma once

#include "model/clipboard_item.h"
#include "quickpaste/commands/quick_paste_preview_rules.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace olvu {

// Which kind of preview an item gets, from its stored fields and small metadata reads of its
// file. Each answer has one implementation here; the panel's preview decision and the pane's
// kind dispatch both ask these. Safe on any thread (they read no shared state).
namespace QuickPastePreviewPredicates {

enum class PathKind { Folder, FileLike };

// Text, link and code items show as text.
bool isTextPreviewable(const ClipboardItem& item);
// Text and link items can be pinned as a text card.
bool isPinnableTextOrLinkItem(const ClipboardItem& item);
// The plain text, else the stored content when it is valid UTF-8, else empty.
QString previewText(const ClipboardItem& item);
// By the MIME type of the extension (the file is not opened): an image that is not a PDF.
bool isImageFile(const QUrl& url);
bool isPDFFile(const QUrl& url);
// The text kind shows the link page instead of the text.
bool usesEmbeddedLinkPreview(const ClipboardItem& item);
std::optional<QUrl> previewLinkURL(const ClipboardItem& item);
// The file a file item previews: its materialized copy in `cacheDirectory` when one exists,
// else its stored file.
std::optional<QUrl> previewSourceURL(const ClipboardItem& item, const QString& cacheDirectory);
// A directory is a folder; anything else, unreadable paths included, is file-like.
PathKind quickLookPathKind(const QUrl& url);
// What the show and toggle rules decide on, from the predicates above. `pictureLoads`: the
// item's picture decodes (a worker's answer); `quickLookFileReady`: a preview file exists.
QuickPastePreviewKinds previewKinds(const ClipboardItem& item, const QString& cacheDirectory,
                                    bool pictureLoads, bool quickLookFileReady);

} // namespace QuickPastePreviewPredicates
} // namespace olvu
