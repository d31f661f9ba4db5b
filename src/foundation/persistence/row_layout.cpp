/*
 * Builds the column list of an entity's table as SQL text. The attributes named in longValuesLast
 * are moved behind the others, and tableColumnsDefinition walks that order after three fixed
 * columns.
 */
#include "foundation/persistence/row_layout.h"

#include "foundation/persistence/schema_mapping.h"
#include "foundation/persistence/sqlite_database.h"

#include <algorithm>

namespace olvu::persistence {
namespace {

// Compares by mapped column name, so a listed name that matches no attribute has no effect.
bool isLong(const EntityDescription& entity, const QString& column) {
  return std::any_of(
      entity.longValuesLast.begin(), entity.longValuesLast.end(), [&](const char* name) {
        const int i = attributeIndex(entity, QString::fromLatin1(name));
        return i >= 0 && columnName(entity.attributes[static_cast<size_t>(i)]) == column;
      });
}

} // namespace

std::vector<int> storedAttributeOrder(const EntityDescription& entity) {
  std::vector<int> order;
  for (size_t i = 0; i < entity.attributes.size(); ++i) {
    if (!isLong(entity, columnName(entity.attributes[i]))) order.push_back(static_cast<int>(i));
  }
  // This pass follows the list's order, not the declared one: for attributes a, b, c with b
  // listed, the result is 0, 2, 1.
  for (const char* name : entity.longValuesLast) {
    const int i = attributeIndex(entity, QString::fromLatin1(name));
    if (i >= 0) order.push_back(i);
  }
  return order;
}

QString tableColumnsDefinition(const EntityDescription& entity) {
  QString sql =
      QStringLiteral("(Z_PK INTEGER PRIMARY KEY AUTOINCREMENT, Z_ENT INTEGER, Z_OPT INTEGER");
  for (const int i : storedAttributeOrder(entity)) {
    const AttributeDescription& attribute = entity.attributes[static_cast<size_t>(i)];
    sql += QStringLiteral(", ") + quoted(columnName(attribute)) + QLatin1Char(' ') +
           sqlType(attribute.type);
  }
  return sql + QLatin1Char(')');
}

} // namespace olvu::persistence
