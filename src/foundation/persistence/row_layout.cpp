#include "foundation/persistence/row_layout.h"

#include "foundation/persistence/schema_mapping.h"
#include "foundation/persistence/sqlite_database.h"

#include <QStringList>

#include <algorithm>

namespace olvu::persistence {
namespace {

// Rows copied and deleted per statement pair while a table is rebuilt.
constexpr int kRebuildBatchRows = 256;

bool isLong(const EntityDescription& entity, const QString& column) {
  return std::any_of(
      entity.longValuesLast.begin(), entity.longValuesLast.end(), [&](const char* name) {
        const int i = attributeIndex(entity, QString::fromLatin1(name));
        return i >= 0 && columnName(entity.attributes[static_cast<size_t>(i)]) == column;
      });
}

bool isDeclared(const EntityDescription& entity, const QString& column) {
  return column.startsWith(QLatin1String("Z_")) ||
         std::any_of(entity.attributes.begin(), entity.attributes.end(),
                     [&](const AttributeDescription& a) { return columnName(a) == column; });
}

struct Column {
  QString name;
  QString type;
};

Expected<std::vector<Column>> columnsOf(Database& db, const QString& schemaName,
                                        const QString& table) {
  auto stmt =
      db.prepare(QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoted(schemaName), quoted(table)));
  if (!stmt) return std::unexpected(stmt.error());
  std::vector<Column> columns;
  while (true) {
    auto row = stmt->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    columns.push_back({stmt->text(1), stmt->text(2)});
  }
  return columns;
}

Expected<QStringList> indexesOf(Database& db, const QString& schema, const QString& table) {
  auto stmt = db.prepare(
      QStringLiteral("SELECT name FROM %1sqlite_master WHERE type = 'index' AND tbl_name = ? AND "
                     "sql IS NOT NULL")
          .arg(schema));
  if (!stmt) return std::unexpected(stmt.error());
  stmt->bindAll({table});
  QStringList names;
  while (true) {
    auto row = stmt->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    names << stmt->text(0);
  }
  return names;
}

// A table needs rebuilding when a shorter value sits after a long one, or would once a
// missing shorter column were added at the end.
bool outOfStoredOrder(const EntityDescription& entity, const std::vector<Column>& columns) {
  bool seenLong = false;
  for (const Column& column : columns) {
    const bool longOne = isLong(entity, column.name);
    if (seenLong && !longOne) return true;
    seenLong = seenLong || longOne;
  }
  if (!seenLong) return false;
  return std::any_of(entity.attributes.begin(), entity.attributes.end(),
                     [&](const AttributeDescription& attribute) {
                       const QString name = columnName(attribute);
                       return !isLong(entity, name) &&
                              std::none_of(columns.begin(), columns.end(),
                                           [&](const Column& c) { return c.name == name; });
                     });
}

// The table's columns in stored order; `kept` are columns of an earlier version that this
// one no longer declares, kept ahead of the long values.
QString columnsDefinition(const EntityDescription& entity, const std::vector<Column>& kept) {
  QString sql =
      QStringLiteral("(Z_PK INTEGER PRIMARY KEY AUTOINCREMENT, Z_ENT INTEGER, Z_OPT INTEGER");
  const auto add = [&](const QString& name, const QString& type) {
    sql += QStringLiteral(", ") + quoted(name) + QLatin1Char(' ') + type;
  };
  bool keptAdded = false;
  for (const int i : storedAttributeOrder(entity)) {
    const AttributeDescription& attribute = entity.attributes[static_cast<size_t>(i)];
    if (!keptAdded && isLong(entity, columnName(attribute))) {
      for (const Column& column : kept)
        add(column.name, column.type);
      keptAdded = true;
    }
    add(columnName(attribute), sqlType(attribute.type));
  }
  if (!keptAdded) {
    for (const Column& column : kept)
      add(column.name, column.type);
  }
  return sql + QLatin1Char(')');
}

} // namespace

std::vector<int> storedAttributeOrder(const EntityDescription& entity) {
  std::vector<int> order;
  for (size_t i = 0; i < entity.attributes.size(); ++i) {
    if (!isLong(entity, columnName(entity.attributes[i]))) order.push_back(static_cast<int>(i));
  }
  for (const char* name : entity.longValuesLast) {
    const int i = attributeIndex(entity, QString::fromLatin1(name));
    if (i >= 0) order.push_back(i);
  }
  return order;
}

QString tableColumnsDefinition(const EntityDescription& entity) {
  return columnsDefinition(entity, {});
}

Expected<void> keepLongValuesLast(Database& db, const QString& schemaName,
                                  const EntityDescription& entity) {
  const QString table = tableName(entity);
  auto columns = columnsOf(db, schemaName, table);
  if (!columns) return std::unexpected(columns.error());
  if (columns->empty() || !outOfStoredOrder(entity, *columns)) return {};

  const QString schema = quoted(schemaName) + QLatin1Char('.');
  const QString old = schema + quoted(table);
  const QString rebuiltName = QStringLiteral("Z_REBUILT_") + table;
  const QString rebuilt = schema + quoted(rebuiltName);

  std::vector<Column> kept;
  QStringList copied;
  for (const Column& column : *columns) {
    copied << quoted(column.name);
    if (!isDeclared(entity, column.name)) kept.push_back(column);
  }
  const QString definition = columnsDefinition(entity, kept);
  const QString list = copied.join(QStringLiteral(", "));

  auto sequence = db.scalar(
      QStringLiteral("SELECT seq FROM %1sqlite_sequence WHERE name = ?").arg(schema), {table});
  if (!sequence) return std::unexpected(sequence.error());
  auto indexes = indexesOf(db, schema, table);
  if (!indexes) return std::unexpected(indexes.error());
  // The old indexes would be kept up to date through every delete below.
  for (const QString& index : *indexes) {
    if (auto dropped = db.exec(QStringLiteral("DROP INDEX %1%2").arg(schema, quoted(index)));
        !dropped)
      return dropped;
  }
  if (auto made = db.exec(QStringLiteral("CREATE TABLE %1 %2").arg(rebuilt, definition)); !made)
    return made;
  const QString copyBatch = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY Z_PK "
                                           "LIMIT %4")
                                .arg(rebuilt, list, old)
                                .arg(kRebuildBatchRows);
  const QString dropBatch =
      QStringLiteral("DELETE FROM %1 WHERE Z_PK <= (SELECT max(Z_PK) FROM %2)").arg(old, rebuilt);
  const QString left = QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(old);
  while (true) {
    auto any = db.scalar(left);
    if (!any) return std::unexpected(any.error());
    if (!any->toBool()) break;
    if (auto copiedBatch = db.exec(copyBatch); !copiedBatch) return copiedBatch;
    if (auto droppedBatch = db.exec(dropBatch); !droppedBatch) return droppedBatch;
  }
  if (auto dropped = db.exec(QStringLiteral("DROP TABLE %1").arg(old)); !dropped) return dropped;
  // A view or trigger naming the table would make the rename check them against a schema
  // without it; they name it again once the rename is done.
  if (auto legacy = db.exec(QStringLiteral("PRAGMA legacy_alter_table = ON")); !legacy)
    return legacy;
  auto renamed = db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(rebuilt, quoted(table)));
  (void)db.exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
  if (!renamed) return renamed;
  if (sequence->isNull()) return {};
  // Keys of rows deleted before stay given: the next row gets a key past them all.
  const QString sequences = schema + QStringLiteral("sqlite_sequence");
  if (auto cleared =
          db.scalar(QStringLiteral("DELETE FROM %1 WHERE name = ?").arg(sequences), {table});
      !cleared)
    return std::unexpected(cleared.error());
  auto given = db.scalar(QStringLiteral("INSERT INTO %1 (name, seq) VALUES (?, ?)").arg(sequences),
                         {table, *sequence});
  if (!given) return std::unexpected(given.error());
  return {};
}

} // namespace olvu::persistence
