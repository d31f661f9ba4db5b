#pragma once

#include <QIdentityProxyModel>
#include <QLocale>
#include <QObject>

#include <functional>

class QFileDialog;

namespace olvu {

// Qt's file dialogs read a file's size and date in the system's locale whatever language the
// interface shows (a French interface on a Chinese desktop reads "500 字节"), and Qt's own
// catalogues name a folder "Folder" in most languages. These are the texts of those columns
// in the interface language.
namespace FileDialogTexts {
// The size column: the interface locale's size ("500 octets", "1,2 Mo").
QString size(qint64 bytes, const QLocale& locale);
// The type column: "文件夹" in the interface language for a folder; for a file the type the
// model gives (the desktop's own description, in the system's language) while that language
// is the interface's, else "<SUFFIX> 文件" ("Fichier ZIP"), "文件" without a suffix.
QString type(bool isFolder, const QString& modelType, const QString& suffix,
             const QLocale& interfaceLocale, const QLocale& systemLocale);
} // namespace FileDialogTexts

// The proxy a file dialog lays its views over: the size, type and date columns in the
// interface locale, the rest as the dialog's file model gives them.
class InterfaceLanguageFileModel final : public QIdentityProxyModel {
  Q_OBJECT
public:
  explicit InterfaceLanguageFileModel(QLocale locale, QObject* parent = nullptr);
  QVariant data(const QModelIndex& index, int role) const override;

private:
  QLocale locale_;
};

// Gives every Qt file dialog of the application, as it is first shown, the proxy above in the
// interface locale of that moment. Lives on the GUI thread as an application event filter.
class FileDialogLocalizer final : public QObject {
  Q_OBJECT
public:
  explicit FileDialogLocalizer(std::function<QLocale()> interfaceLocale, QObject* parent = nullptr);
  ~FileDialogLocalizer() override;

  // Lays the proxy over one dialog (once; a native dialog has no views to lay it over).
  static void localize(QFileDialog& dialog, const QLocale& locale);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::function<QLocale()> interfaceLocale_;
};

} // namespace olvu
