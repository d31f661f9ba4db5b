#pragma once

#include "foundation/persistence/entity_description.h"

#include <QString>

#include <vector>

namespace olvu::persistence {

// The order of an entity's columns in its table: Z_PK, Z_ENT, Z_OPT, the attributes in
// their declared order except the entity's `longValuesLast`, then those in their own order.
std::vector<int> storedAttributeOrder(const EntityDescription& entity);

// The column list of a new table of the entity, in stored order, with its parentheses.
QString tableColumnsDefinition(const EntityDescription& entity);

} // namespace olvu::persistence
