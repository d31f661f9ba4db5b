/*
 * Swaps the application's QTranslator when the interface language changes. `apply` maps the
 * language to a catalogue name and takes a token, a pool job loads the catalogue, and the callback
 * replaces the old translator only if that token is still current.
 */
#include "foundation/qt_own_translations.h"

#include "foundation/worker_pool.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>

namespace olvu {

QtOwnTranslations::QtOwnTranslations(QString directory, QObject* parent)
    : QObject(parent),
      directory_(directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                     : std::move(directory)) {}

QtOwnTranslations::~QtOwnTranslations() {
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
}

QString QtOwnTranslations::catalogueFor(const QString& languageCode) {
  if (languageCode == QLatin1String("zh-Hans")) return QStringLiteral("qtbase_zh_CN");
  if (languageCode == QLatin1String("zh-Hant")) return QStringLiteral("qtbase_zh_TW");
  for (const char* code : {"ja", "fr", "de"})
    if (languageCode == QLatin1String(code)) return QStringLiteral("qtbase_") + languageCode;
  return {};
}

void QtOwnTranslations::apply(AppInterfaceLanguage language) {
  const QString catalogue = catalogueFor(resolvedLanguageCode(language));
  // Compared with the last request, not with what is installed, so repeating a language during its
  // load starts no second job.
  if (catalogue == requested_) return;
  requested_ = catalogue;
  const quint64 token = token_.next();
  QThread* gui = thread();
  // Reading the catalogue is file work: on a worker, handed to the GUI thread to install.
  workerPool().submit(
      [catalogue, directory = directory_, gui]() -> std::shared_ptr<QTranslator> {
        if (catalogue.isEmpty()) return nullptr;
        auto translator = std::make_shared<QTranslator>();
        if (!translator->load(catalogue, directory)) return nullptr;
        // A QObject can be moved only from the thread it lives in, so the worker does this before
        // returning it.
        translator->moveToThread(gui);
        return translator;
      },
      this,
      [this, token, catalogue](const std::shared_ptr<QTranslator>& translator) {
        // If "fr" is requested while "ja" loads, the "ja" result is dropped here, even when it
        // arrives last.
        if (!token_.isCurrent(token)) return;
        if (translator_) QCoreApplication::removeTranslator(translator_.get());
        translator_ = translator;
        if (translator_) QCoreApplication::installTranslator(translator_.get());
        installed_ = translator_ ? catalogue : QString();
        Q_EMIT installedChanged();
      });
}

} // namespace olvu
