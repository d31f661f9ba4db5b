#pragma once

#include "model/clipboard_item.h"

#include <QDateTime>
#include <QLocale>
#include <QSize>
#include <QString>
#include <QTimeZone>

namespace olvu {

// What the retention line says about an item.
struct QuickPastePreviewRetentionDisplay {
  enum class Kind { Countdown, Badge };
  Kind kind = Kind::Badge;
  QString text; // the source text: "5小时", "3天" or a fixed statement
  bool operator==(const QuickPastePreviewRetentionDisplay&) const = default;
};

// The metadata lines under a preview, as pure functions: the clock, the time zone and the
// interface locale are passed in.
namespace QuickPastePreviewMetadata {

// "yyyy/M/d HH:mm:ss" in zh_CN whatever the interface language, in `timeZone`.
QString createdAtText(const QDateTime& timestamp, const QTimeZone& timeZone);
// "1920 × 1080".
QString imageDimensionsText(const QSize& pixelSize);
// Up to 1023 bytes "%lld 字节" in the interface language, else a decimal size ("1.2 MB").
QString occupiedSpaceText(qint64 byteCount, const QLocale& locale);
// The item's file size when its file was read (`fileSize`, measured off the GUI thread), else
// its content's byte count: the loaded payload's, or the stored count of an item fetched
// without its payloads.
qint64 occupiedByteCount(const ClipboardItem& item, std::optional<qint64> fileSize);
// The size of the item's stored file, when it has a regular one. Touches the disk: workers.
std::optional<qint64> storedFileSize(const ClipboardItem& item);
QuickPastePreviewRetentionDisplay retentionDisplay(const ClipboardItem& item, int autoCleanupDays,
                                                   int maxStorageMB, const QDateTime& now,
                                                   const QTimeZone& timeZone);
// "12小时" and "3天" as formats of the interface language; other texts looked up whole.
QString localizedRetentionText(const QString& text, const QLocale& locale);
// "title: value" with the title looked up.
QString metaLine(const QString& title, const QString& value, const QLocale& locale);

} // namespace QuickPastePreviewMetadata
} // namespace olvu
