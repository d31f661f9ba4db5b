#pragma once

#include "foundation/error.h"
#include "foundation/persistence/model_configuration.h"
#include "foundation/persistence/predicate.h"

#include <QList>
#include <QUuid>

namespace olvu {

namespace persistence {
class ModelContext;
}

// The live image and file items whose document text or recognised text is still pending: the
// work a run left unfinished when it quit, queued again by the next one. Their partial index
// is declared with the very predicate the query uses, so the query walks only those rows and
// its cost follows how many are pending, not how long the history is.
namespace PendingIndexingItems {

persistence::Predicate predicate();
persistence::IndexDescription index();

// Their ids, oldest capture first; reads only the rows the index holds.
Expected<QList<QUuid>> ids(persistence::ModelContext& context);

} // namespace PendingIndexingItems
} // namespace olvu
