#pragma once

#include "model/clipboard_item.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace olvu {

// What sharing an item hands on: a text, a web link, or a file (an image goes as its file or
// its PNG copy). Linux has no share picker: the menu offers the mail composer and the
// applications that open the payload.
struct SharePayload {
  enum class Kind { None, Text, Link, File };
  Kind kind = Kind::None;
  QString text;     // Text
  QUrl url;         // Link
  QString filePath; // File
  bool operator==(const SharePayload&) const = default;

  // `imageFile` is the PNG copy of an image item without a file of its own, when written.
  static SharePayload forItem(const ClipboardItem& item, const std::optional<QString>& imageFile);
  // Only http and https count as links ("www." gains https); a file: text stays text, so a
  // text never attaches a local file.
  static std::optional<QUrl> shareableUrl(const QString& text);

  // The mail composer (xdg-email): a text or link as the body, a file attached.
  QStringList mailArguments() const;
  // What an application is started with: the file or the link; nothing for plain text.
  std::optional<QString> applicationArgument() const;
};

} // namespace olvu
