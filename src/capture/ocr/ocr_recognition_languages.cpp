/*
 * Builds a complete, ordered language list by mapping preferences onto a fixed table and then
 * appending the table entries not yet present. The table is both the target of the mapping and the
 * tail of the list, so its order also decides which entry a bare language code matches first. It
 * is built once, on first use.
 */
#include "capture/ocr/ocr_recognition_languages.h"

#include <QLocale>

namespace olvu {

const QStringList& supportedRecognitionLanguages() {
  static const QStringList languages{QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"),
                                     QStringLiteral("en-US"),   QStringLiteral("ja-JP"),
                                     QStringLiteral("ko-KR"),   QStringLiteral("fr-FR"),
                                     QStringLiteral("de-DE"),   QStringLiteral("es-ES")};
  return languages;
}

namespace {

QString mappedLanguage(QString identifier) {
  identifier.replace(u'_', u'-');
  // Must come before the general zh test, which these identifiers would also pass: zh_TW becomes
  // zh-TW here and then zh-Hant.
  for (const char* traditional : {"zh-Hant", "zh-TW", "zh-HK"}) {
    if (identifier.startsWith(QLatin1String(traditional))) return QStringLiteral("zh-Hant");
  }
  if (identifier.startsWith(u"zh")) return QStringLiteral("zh-Hans");
  // Only the part before the first hyphen counts, so en-GB is looked up as en and gives en-US.
  const QString languageCode = identifier.section(u'-', 0, 0);
  for (const QString& supported : supportedRecognitionLanguages()) {
    if (supported.startsWith(languageCode)) return supported;
  }
  return QString();
}

} // namespace

QStringList recognitionLanguages(const QStringList& preferredLanguages) {
  QStringList result;
  for (const QString& identifier : preferredLanguages) {
    const QString mapped = mappedLanguage(identifier);
    if (!mapped.isEmpty()) result.append(mapped);
  }
  for (const QString& supported : supportedRecognitionLanguages()) {
    if (!result.contains(supported)) result.append(supported);
  }
  return result;
}

} // namespace olvu
