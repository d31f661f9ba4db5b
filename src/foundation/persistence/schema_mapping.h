#pragma once

#include "foundation/error.h"
#include "foundation/persistence/entity_description.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace olvu::persistence {

class Database;
class Statement;
struct IndexDescription;

// How entities and attributes map onto SQLite: the Core Data layout (table "Z" + upper-cased
// entity name, column "Z" + upper-cased attribute name, row key Z_PK, entity number Z_ENT,
// change counter Z_OPT), so that SQL written against that layout works on our stores.
QString tableName(const EntityDescription& entity);
QString columnName(const AttributeDescription& attribute);
QString sqlType(AttributeType type);

// The index of the attribute called `name`, or -1.
int attributeIndex(const EntityDescription& entity, const QString& name);

// What a query selects to read the attribute of the table named `table` ("t" or the table
// itself): its column, or for a payload kept as the UTF-8 of a text (`TextFormPayload`) the
// column falling back to that text's bytes.
QString attributeSelection(const EntityDescription& entity, int attribute, const QString& table);
// The text attribute whose UTF-8 the payload attribute may be stored as, or -1.
int textFormSource(const EntityDescription& entity, int attribute);

// Creates the index in the store `schemaName` of the connection unless it exists; the
// container does this for its configurations' indexes, migration steps for the indexes a
// version adds.
Expected<void> ensureIndex(Database& database, const QString& schemaName,
                           const EntityDescription& entity, const IndexDescription& index);

// Dates are stored as REAL seconds since 2001-01-01T00:00:00Z (JsonDate's count).
// Converts a model value (QString, qint64, double, bool, QDateTime, QByteArray, QUuid; null
// for absent) to the value bound for its column, and a column back to a model value. UUIDs
// are stored as upper-case text without braces.
QVariant toSqlValue(AttributeType type, const QVariant& modelValue);
QVariant fromSqlColumn(AttributeType type, const Statement& statement, int column);

} // namespace olvu::persistence
