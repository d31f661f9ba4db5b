#pragma once

#include "model/content_enums.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace olvu {

// One capture as its producers (clipboard monitor, screenshot storage, the copy of
// recognised text) hand it to capture ingest. Holds the payload.
struct ClipboardSnapshot {
  QByteArray content; // text: UTF-8 as read; file: UTF-8 path; image: encoded bytes
  ClipboardContentType contentType = ClipboardContentType::Text;
  // A copied text leaves it null: its text is `content`, carried once (a UTF-16 copy beside
  // the bytes would double a large copy). `text()` gives it where a string is needed.
  QString plainText;
  std::optional<QString> detectedLinkURLString; // set by ingest's preparation
  std::optional<QString> filePath;
  std::optional<QByteArray> fileBookmarkData;
  std::optional<QString> appBundleId;
  std::optional<QString> appName;
  QString contentHash; // 32 lower-case hex digits (MD5)
  std::optional<QByteArray> richTextData;
  ClipboardCaptureOrigin origin = ClipboardCaptureOrigin::Clipboard;
  // An image carried as copied, to be encoded once it is stored: a large picture's encoding
  // takes seconds, and a copy must not wait for it (nor be lost to a quit meanwhile).
  bool imageEncodingDeferred = false;

  bool isTextLike() const {
    return contentType == ClipboardContentType::Text || contentType == ClipboardContentType::Link ||
           contentType == ClipboardContentType::Code;
  }
  // The plain text, decoded from the content when only the bytes were kept.
  QString text() const {
    return plainText.isNull() && isTextLike() ? QString::fromUtf8(content) : plainText;
  }
};

} // namespace olvu
