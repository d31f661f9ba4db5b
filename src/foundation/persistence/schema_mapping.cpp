/*
 * Translates entity descriptions into SQLite table names, column names, column types and select
 * expressions, and converts values between their model form and their stored form. It keeps no
 * state of its own. toSqlValue and fromSqlColumn must change together, type by type, because one
 * reads back what the other wrote.
 */
#include "foundation/persistence/schema_mapping.h"

#include "foundation/json_date.h"
#include "foundation/persistence/sqlite_database.h"

#include <QUuid>

namespace olvu::persistence {
namespace {

QString prefixed(const char* name) {
  return QLatin1Char('Z') + QString::fromLatin1(name).toUpper();
}

} // namespace

QString tableName(const EntityDescription& entity) {
  return prefixed(entity.name);
}
QString columnName(const AttributeDescription& attribute) {
  return prefixed(attribute.name);
}

QString sqlType(AttributeType type) {
  switch (type) {
  case AttributeType::String:
  case AttributeType::Uuid:
    return QStringLiteral("VARCHAR");
  case AttributeType::Integer16:
  case AttributeType::Integer32:
  case AttributeType::Integer64:
  case AttributeType::Boolean:
    return QStringLiteral("INTEGER");
  case AttributeType::Double:
    return QStringLiteral("FLOAT");
  case AttributeType::Date:
    return QStringLiteral("TIMESTAMP");
  case AttributeType::Binary:
    return QStringLiteral("BLOB");
  }
  return QStringLiteral("BLOB");
}

// The search is case-sensitive and goes by attribute name, not by column name. The first match
// wins, and callers must test for -1 before using the result as an index.
int attributeIndex(const EntityDescription& entity, const QString& name) {
  for (size_t i = 0; i < entity.attributes.size(); ++i) {
    if (name == QLatin1String(entity.attributes[i].name)) return static_cast<int>(i);
  }
  return -1;
}

// A result of -1 covers both an attribute without a rule and a rule whose text attribute is
// unknown; attributeSelection then reads the plain column.
int textFormSource(const EntityDescription& entity, int attribute) {
  for (const TextFormPayload& rule : entity.textFormPayloads) {
    if (attributeIndex(entity, QString::fromLatin1(rule.attribute)) == attribute) {
      return attributeIndex(entity, QString::fromLatin1(rule.text));
    }
  }
  return -1;
}

QString attributeSelection(const EntityDescription& entity, int attribute, const QString& table) {
  const auto column = [&](int index) -> QString {
    return table + QLatin1Char('.') +
           quoted(columnName(entity.attributes[static_cast<size_t>(index)]));
  };
  const int text = textFormSource(entity, attribute);
  if (text < 0) return column(attribute);
  // The payload's own column wins unless it is NULL. The cast gives the fallback the same BLOB
  // type, so a reader gets bytes from either source. Passing both names in one arg() call keeps a
  // percent sign in the first from being taken for a placeholder.
  return QStringLiteral("COALESCE(%1, CAST(%2 AS BLOB))").arg(column(attribute), column(text));
}

QVariant toSqlValue(AttributeType type, const QVariant& value) {
  // An absent value (an invalid QVariant) is NULL; empty texts and blobs stay present.
  if (!value.isValid()) return QVariant();
  switch (type) {
  case AttributeType::String:
    return value.toString();
  case AttributeType::Integer16:
  case AttributeType::Integer32:
  case AttributeType::Integer64:
    return QVariant::fromValue<qlonglong>(value.toLongLong());
  case AttributeType::Boolean:
    return QVariant::fromValue<qlonglong>(value.toBool() ? 1 : 0);
  case AttributeType::Double:
    return value.toDouble();
  case AttributeType::Date: {
    const QDateTime date = value.toDateTime();
    return date.isValid() ? QVariant(JsonDate::toSeconds(date)) : QVariant();
  }
  case AttributeType::Binary:
    return value.toByteArray();
  case AttributeType::Uuid: {
    // Text input is parsed and written out again, so the same UUID given in lower case or with
    // braces ends up as one spelling and compares equal in SQL.
    const QUuid uuid =
        value.typeId() == QMetaType::QUuid ? value.toUuid() : QUuid::fromString(value.toString());
    return uuid.toString(QUuid::WithoutBraces).toUpper();
  }
  }
  return QVariant();
}

QVariant fromSqlColumn(AttributeType type, const Statement& statement, int column) {
  // This must come first: SQLite reads NULL as 0 or as no text, which would turn an absent value
  // into a present one.
  if (statement.isNull(column)) return QVariant();
  switch (type) {
  case AttributeType::String:
    return statement.text(column);
  case AttributeType::Integer16:
  case AttributeType::Integer32:
  case AttributeType::Integer64:
    return QVariant::fromValue<qlonglong>(statement.int64(column));
  case AttributeType::Boolean:
    return statement.int64(column) != 0;
  case AttributeType::Double:
    return statement.real(column);
  case AttributeType::Date:
    return JsonDate::fromSeconds(statement.real(column));
  case AttributeType::Binary:
    return statement.blob(column);
  case AttributeType::Uuid:
    return QUuid::fromString(statement.text(column));
  }
  return QVariant();
}

} // namespace olvu::persistence
