/*
 * Builds the display strings for an item's date, picture size, space and retention. Byte counts
 * flow from storedFileSize through occupiedByteCount to occupiedSpaceText. Retention takes two
 * steps: retentionDisplay picks a fixed Chinese source text or a countdown, and
 * localizedRetentionText then turns that text into the interface language. Nothing is kept between
 * calls.
 */
#include "quickpaste/preview/quick_paste_preview_metadata.h"

#include "foundation/app_localization.h"
#include "foundation/printf_format.h"
#include "model/custom_category_id_list.h"
#include "quickpaste/data/quick_paste_policies.h"

#include <QFileInfo>

namespace olvu::QuickPastePreviewMetadata {

namespace {

// Everything before the suffix must parse as a number: "12小时" with suffix "小时" gives 12, while a
// bare "小时" or a sentence gives nothing.
std::optional<qint64> leadingCount(const QString& text, const QString& suffix) {
  if (!text.endsWith(suffix)) return std::nullopt;
  bool ok = false;
  const qint64 value = text.left(text.size() - suffix.size()).toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

QuickPastePreviewRetentionDisplay badge(const char* text) {
  return {QuickPastePreviewRetentionDisplay::Kind::Badge, QString::fromUtf8(text)};
}

} // namespace

QString createdAtText(const QDateTime& timestamp, const QTimeZone& timeZone) {
  return QLocale(QLocale::Chinese, QLocale::China)
      .toString(timestamp.toTimeZone(timeZone), QStringLiteral("yyyy/M/d HH:mm:ss"));
}

QString imageDimensionsText(const QSize& pixelSize) {
  // Sides are raised to at least 1, so an unset QSize of -1 by -1 reads "1 × 1".
  return QStringLiteral("%1 × %2")
      .arg(std::max(pixelSize.width(), 1))
      .arg(std::max(pixelSize.height(), 1));
}

QString occupiedSpaceText(qint64 byteCount, const QLocale& locale) {
  // The switch is at 1024 but the units are decimal: 1023 stays in bytes and 1536 becomes "1.5
  // KB". The C locale fixes the decimal point, and upper-casing turns Qt's "kB" into "KB".
  if (byteCount > 1023)
    return QLocale::c().formattedDataSize(byteCount, 1, QLocale::DataSizeSIFormat).toUpper();
  const QString format = AppLocalization::string(QStringLiteral("%lld 字节"), locale);
  return locale.toUpper(formatPrintfStyle(format, {std::max<qint64>(byteCount, 0)}, locale));
}

qint64 occupiedByteCount(const ClipboardItem& item, std::optional<qint64> fileSize) {
  // A measured size wins even when it is 0.
  if (fileSize) return *fileSize;
  if (item.content.isEmpty() && item.contentByteCount) return *item.contentByteCount;
  return item.content.size();
}

std::optional<qint64> storedFileSize(const ClipboardItem& item) {
  if (const std::optional<QUrl> url = item.resolvedStoredFileURL(); url && url->isLocalFile()) {
    const QFileInfo info(url->toLocalFile());
    if (info.exists() && info.isFile()) return info.size();
  }
  return std::nullopt;
}

QuickPastePreviewRetentionDisplay retentionDisplay(const ClipboardItem& item, int autoCleanupDays,
                                                   int maxStorageMB, const QDateTime& now,
                                                   const QTimeZone& timeZone) {
  // Favourites and categorised items are settled before the cleanup days are looked at, so they
  // never show a countdown.
  if (item.isFavorite) return badge("已加入收藏，永久保存");
  if (!QuickPasteCustomCategoryIDList::ids(item.customCategoryIDsRaw).isEmpty())
    return badge("已加入自定义分类，永久保存");
  if (autoCleanupDays > 0) {
    // Days are added in the given zone, which keeps the local time of day: 1 May 10:00 plus 3 days
    // is 4 May 10:00. An invalid timestamp falls through to the storage rules.
    const QDateTime deadline = item.timestamp.toTimeZone(timeZone).addDays(autoCleanupDays);
    if (deadline.isValid())
      return {QuickPastePreviewRetentionDisplay::Kind::Countdown,
              QuickPastePreviewRetentionPresentation::countdownText(deadline, now, timeZone)};
  }
  if (maxStorageMB < 1) return badge("永久保存");
  return badge("超出设定容量后按序清除");
}

QString localizedRetentionText(const QString& text, const QLocale& locale) {
  // The number is cut out and the lookup key rebuilt, so "3天" is looked up as "%lld天" and one
  // translation serves every count.
  for (const QString& suffix : {QStringLiteral("小时"), QStringLiteral("天")}) {
    if (const std::optional<qint64> count = leadingCount(text, suffix))
      return formatPrintfStyle(AppLocalization::string(QStringLiteral("%lld") + suffix, locale),
                               {*count}, locale);
  }
  return AppLocalization::string(text, locale);
}

QString metaLine(const QString& title, const QString& value, const QLocale& locale) {
  return AppLocalization::string(title, locale) + QStringLiteral(": ") + value;
}

} // namespace olvu::QuickPastePreviewMetadata
