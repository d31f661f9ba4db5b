#pragma once

#include "foundation/app_interface_language.h"
#include "foundation/request_token.h"

#include <QObject>
#include <QString>

#include <memory>

class QTranslator;

namespace olvu {

// Qt's own texts (the file dialogs' "Look in", "File name", "Cancel", the standard buttons)
// in the interface language: Qt's catalogue of that language is read on a worker and installed
// on the GUI thread in place of the previous one; English, or a language without a catalogue,
// leaves Qt's own English. Only the latest request installs. GUI thread.
class QtOwnTranslations final : public QObject {
  Q_OBJECT
public:
  // `directory`: where Qt's catalogues are (Qt's translations folder by default).
  explicit QtOwnTranslations(QString directory = {}, QObject* parent = nullptr);
  ~QtOwnTranslations() override;

  void apply(AppInterfaceLanguage language);
  // The catalogue installed now ("qtbase_ja"); empty for none.
  QString installedCatalogue() const { return installed_; }

  // The catalogue of a language code of the string tables ("zh-Hant" -> "qtbase_zh_TW");
  // empty for English and codes Qt has none for.
  static QString catalogueFor(const QString& languageCode);

Q_SIGNALS:
  void installedChanged();

private:
  QString directory_;
  QString installed_;
  QString requested_;
  std::shared_ptr<QTranslator> translator_;
  RequestToken token_;
};

} // namespace olvu
