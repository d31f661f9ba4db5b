#pragma once

#include <QLocale>
#include <QString>
#include <QVariantList>

namespace olvu {

// Fills a printf-style format as the string tables write them ("%lld 个结果", "%@", "%1$@",
// "%.1f", "%%") with `arguments`, numbers written in `locale` without group separators.
// A specifier without a matching argument is left as written.
QString formatPrintfStyle(const QString& format, const QVariantList& arguments,
                          const QLocale& locale);

} // namespace olvu
