/*
 * Turns a backup error into the text shown to the user: version and store failures are set into
 * localized sentences, a cancel gives an empty text, and the other kinds show their own text
 * unchanged.
 */
#include "backup/clipboard_backup_operation_error.h"

#include "foundation/app_localization.h"

namespace olvu {

ClipboardBackupOperationError ClipboardBackupOperationError::zipFailed(const QString& libzipText) {
  // Text made of whitespace alone counts as none and gives way to the generic message.
  const QString text = libzipText.trimmed();
  return processFailed(text.isEmpty()
                           ? AppLocalization::currentString(QStringLiteral("备份压缩或解压失败。"))
                           : text);
}

QString ClipboardBackupOperationError::localizedDescription() const {
  switch (kind) {
  case Kind::UnsupportedArchiveVersion:
    return AppLocalization::currentFormattedString(
        QStringLiteral("暂不支持导入这个备份版本（schema %lld）。"),
        {QVariant::fromValue<qlonglong>(version)});
  case Kind::PersistenceFailed:
    return AppLocalization::currentFormattedString(QStringLiteral("写入数据库失败：%@"), {text});
  case Kind::UserCancelled:
    return {};
  case Kind::AuthorizationFailed:
  case Kind::InvalidArchive:
  case Kind::ProcessFailed:
    break;
  }
  return text;
}

} // namespace olvu
