#pragma once

#include "model/clipboard_item.h"
#include "model/content_enums.h"
#include "model/default_shortcuts.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace olvu {

// One welcome item: what it is and where its content comes from.
struct QuickPasteSeedEntry {
  ClipboardContentType contentType = ClipboardContentType::Text;
  QString plainText;
  std::optional<QString> resourceName;
  std::optional<QString> resourceExtension;

  friend bool operator==(const QuickPasteSeedEntry&, const QuickPasteSeedEntry&) = default;
};

// The application as the welcome items see it: where its resources are and its names.
struct QuickPasteSeedBundle {
  // Folder the resource look-ups start from (":" is the compiled-in resources).
  QString resourceRoot = QStringLiteral(":");
  std::optional<QString> identifier;
  std::optional<QString> displayName;
  std::optional<QString> name;

  // The running application: compiled-in resources, "com.brinmoor.olvu", its display name and
  // name.
  static QuickPasteSeedBundle application();
};

// The labels of the shortcuts the tips name, as the user has them set.
struct QuickPasteSeedShortcuts {
  QString paste = DefaultShortcut::paste();
  QString recentApplications = DefaultShortcut::recentApplications();
  QString screenshot = DefaultShortcut::screenshot();
};

// What a new history starts with: the welcome image and six short tips, made into items that
// look captured (content, content hash, source application, capture times). Storing them,
// and deciding whether to, is the first launch's business.
namespace QuickPasteSeedContent {

// The welcome image and the six tips, newest first, the tips in the interface language and
// naming the shortcuts of `shortcuts`.
QList<QuickPasteSeedEntry> defaultEntries(const QuickPasteSeedShortcuts& shortcuts = {});

// The welcome image "welcome.png": under "Resources/QuickPasteSeedContent", then
// "QuickPasteSeedContent", then at the resource root; none when it is in none of them.
std::optional<QString> bundledImagePath(const QuickPasteSeedBundle& bundle);

// The welcome items' source name: the display name, else the name, else "Olvu". A name that
// is present is used as it is, even when empty.
QString resolvedAppName(const QuickPasteSeedBundle& bundle);

// New items, not stored, in entry order: the image at `referenceDate`, every following entry
// one second older than the one before. Hashes are those capture computes for the same
// content. File entries make no item.
QList<ClipboardItem> makeClipboardItems(const QByteArray& imageData, const QDateTime& referenceDate,
                                        const std::optional<QString>& appBundleID,
                                        const QString& appName,
                                        const QuickPasteSeedShortcuts& shortcuts = {});
QList<ClipboardItem> makeClipboardItems(const QList<QuickPasteSeedEntry>& entries,
                                        const QByteArray& imageData, const QDateTime& referenceDate,
                                        const std::optional<QString>& appBundleID,
                                        const QString& appName);

} // namespace QuickPasteSeedContent
} // namespace olvu
