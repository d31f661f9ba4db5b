#pragma once

#include "foundation/error.h"
#include "foundation/persistence/entity_description.h"

#include <QString>

#include <vector>

namespace olvu::persistence {

class Database;

// The order of an entity's columns in its table: Z_PK, Z_ENT, Z_OPT, the attributes in
// their declared order except the entity's `longValuesLast`, then those in their own order.
std::vector<int> storedAttributeOrder(const EntityDescription& entity);

// The column list of a new table of the entity, in stored order, with its parentheses.
QString tableColumnsDefinition(const EntityDescription& entity);

// Brings an existing table of the entity in the store `schemaName` into the stored order
// when a value that may be long sits before a shorter one (tables of earlier versions, made
// in declared order) or a shorter column is missing (it is made in its place, empty,
// instead of after the long values). Rows keep their keys and values, the next key stays
// past every key ever given, views and columns no longer declared stay, and the table's
// indexes and triggers go (the container makes its declared indexes again after). Rows move
// a batch at a time, each batch deleted from the old table as it is copied, so the file
// grows by a batch instead of by the table. Runs inside the opening transaction: a failure
// leaves the store as it was. A table already in order, or missing, is left untouched.
Expected<void> keepLongValuesLast(Database& database, const QString& schemaName,
                                  const EntityDescription& entity);

} // namespace olvu::persistence
