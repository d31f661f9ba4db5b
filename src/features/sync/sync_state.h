#pragma once

#include "foundation/published.h"
#include "model/sync_provider.h"

#include <QObject>
#include <QString>

namespace olvu {

// Where the history is kept this run and what the settings say about it, one published value
// each. The provider the user chose is the settings mirror `syncProvider`; it takes effect at
// the next launch. GUI thread.
class SyncState final : public QObject {
  Q_OBJECT
public:
  explicit SyncState(QObject* parent = nullptr) : QObject(parent) {}

  // The provider the store was opened with.
  Published<SyncProvider> activeProvider{SyncProvider::Local};
  // The chosen provider differs from the active one: a relaunch applies it.
  Published<bool> requiresRelaunch{false};
  Published<QString> statusText{QString()};
  // The status line shows a failure (with its detail below it).
  Published<bool> statusIsError{false};
  Published<QString> detailText{QString()};
};

} // namespace olvu
