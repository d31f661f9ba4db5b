/*
 * Puts a proxy model into each QFileDialog when an application-wide event filter sees it being
 * polished. The proxy answers display requests for the size, type and date columns from the facts
 * in the dialog's QFileSystemModel and passes everything else through. The locale is fetched at
 * polish time and stored in the proxy, so a later change of interface language does not reach a
 * dialog already localized.
 */
#include "ui/file_dialog_texts.h"

#include "foundation/app_localization.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>

namespace olvu {

namespace {

// The columns of Qt's file system model.
enum Column { Name = 0, Size = 1, Type = 2, Modified = 3 };

constexpr char kLocalizedProperty[] = "olvuFileDialogLocalized";

} // namespace

QString FileDialogTexts::size(qint64 bytes, const QLocale& locale) {
  return locale.formattedDataSize(bytes);
}

QString FileDialogTexts::type(bool isFolder, const QString& modelType, const QString& suffix,
                              const QLocale& interfaceLocale, const QLocale& systemLocale) {
  if (isFolder) return AppLocalization::string(QStringLiteral("文件夹"), interfaceLocale);
  // The model's description is taken only when both languages match, whatever the territory. With
  // a French interface, a Chinese system and the suffix zip, the text is built from the translated
  // pattern and "ZIP".
  if (interfaceLocale.language() == systemLocale.language() && !modelType.isEmpty())
    return modelType;
  if (suffix.isEmpty()) return AppLocalization::string(QStringLiteral("文件"), interfaceLocale);
  return AppLocalization::string(QStringLiteral("%@ 文件"), interfaceLocale)
      .replace(QStringLiteral("%@"), suffix.toUpper());
}

InterfaceLanguageFileModel::InterfaceLanguageFileModel(QLocale locale, QObject* parent)
    : QIdentityProxyModel(parent), locale_(std::move(locale)) {}

QVariant InterfaceLanguageFileModel::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  // Without a QFileSystemModel as source there are no file facts to ask for, so the request falls
  // back to the plain proxy.
  if (role != Qt::DisplayRole || !files || !index.isValid() || index.column() == Name)
    return QIdentityProxyModel::data(index, role);
  // The file system model understands only its own indexes, so the proxy's index has to be mapped
  // before isDir, size and the other calls.
  const QModelIndex source = mapToSource(index);
  const bool folder = files->isDir(source);
  switch (index.column()) {
  case Size:
    return folder ? QString() : FileDialogTexts::size(files->size(source), locale_);
  case Type:
    return FileDialogTexts::type(folder, files->type(source), files->fileInfo(source).suffix(),
                                 locale_, QLocale::system());
  case Modified:
    return locale_.toString(files->lastModified(source), QLocale::ShortFormat);
  default:
    return QIdentityProxyModel::data(index, role);
  }
}

FileDialogLocalizer::FileDialogLocalizer(std::function<QLocale()> interfaceLocale, QObject* parent)
    : QObject(parent), interfaceLocale_(std::move(interfaceLocale)) {
  qApp->installEventFilter(this);
}

FileDialogLocalizer::~FileDialogLocalizer() {
  qApp->removeEventFilter(this);
}

void FileDialogLocalizer::localize(QFileDialog& dialog, const QLocale& locale) {
  // The mark is kept on the dialog itself, so another polish event or a direct call does not
  // create a second proxy.
  if (dialog.property(kLocalizedProperty).toBool()) return;
  dialog.setProperty(kLocalizedProperty, true);
  // The dialog is the proxy's parent, so the proxy is destroyed with it.
  dialog.setProxyModel(new InterfaceLanguageFileModel(locale, &dialog));
}

bool FileDialogLocalizer::eventFilter(QObject* watched, QEvent* event) {
  // Polished once, before its first showing: the views take the proxy before they paint.
  if (event->type() == QEvent::Polish)
    if (auto* dialog = qobject_cast<QFileDialog*>(watched))
      localize(*dialog, interfaceLocale_ ? interfaceLocale_() : QLocale());
  // The base filter returns false, so the dialog still receives its polish event.
  return QObject::eventFilter(watched, event);
}

} // namespace olvu
