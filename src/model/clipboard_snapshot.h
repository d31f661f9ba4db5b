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
  QString plainText;
  std::optional<QString> detectedLinkURLString; // set by ingest's preparation
  std::optional<QString> filePath;
  std::optional<QByteArray> fileBookmarkData;
  std::optional<QString> appBundleId;
  std::optional<QString> appName;
  QString contentHash; // 32 lower-case hex digits (MD5)
  std::optional<QByteArray> richTextData;
  ClipboardCaptureOrigin origin = ClipboardCaptureOrigin::Clipboard;
};

} // namespace olvu
