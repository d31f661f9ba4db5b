#pragma once

#include <QString>

class QWidget;

namespace olvu {

// Asks where to save the diagnostics package. The dialog adds the "zip" suffix itself, so
// the overwrite question it asks is about the real file; empty when cancelled.
QString chooseDiagnosticPackageDestination(QWidget* parent, const QString& suggestedFileName);

} // namespace olvu
