/*
 * Turns a tree of conditions into the text of a SQL condition. The static builders make leaves
 * that test one attribute, and the operators join these into And, Or and Not nodes. Nothing is
 * checked while building: attribute names are looked up only when `compile` or `indexCondition`
 * walks the tree through `compileInto`. Both share that walk and differ in the column prefix and
 * in whether values become parameters or literals.
 */
#include "foundation/persistence/predicate.h"

#include "foundation/persistence/schema_mapping.h"

namespace olvu::persistence {
namespace {

constexpr const char* kDomain = "OlvuPersistence";

// Each operator ends in a one-character `?`, which `compileInto` chops off so that `appendValue`
// can write either a parameter or a literal in its place.
const char* sqlOperator(Predicate::Comparison op) {
  switch (op) {
  case Predicate::Comparison::Equal:
    return " = ?";
  case Predicate::Comparison::NotEqual:
    // In SQL, `NULL <> 5` is NULL and would drop the row; `NULL IS NOT 5` is true, so rows without
    // a value count as different.
    return " IS NOT ?";
  case Predicate::Comparison::Less:
    return " < ?";
  case Predicate::Comparison::LessOrEqual:
    return " <= ?";
  case Predicate::Comparison::Greater:
    return " > ?";
  case Predicate::Comparison::GreaterOrEqual:
    return " >= ?";
  }
  return " = ?";
}

// The pointer returned points into `entity.attributes`, so it holds only while the entity lives
// and its list is unchanged.
Expected<const AttributeDescription*> lookup(const EntityDescription& entity, const QString& name) {
  const int index = attributeIndex(entity, name);
  if (index < 0) {
    return makeError(
        kDomain, 1,
        QStringLiteral("Unknown attribute %1 of %2").arg(name, QString::fromLatin1(entity.name)));
  }
  return &entity.attributes[static_cast<size_t>(index)];
}

// A value as SQL text; only numbers, texts and blobs occur in index conditions.
QString sqlLiteral(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QStringLiteral("NULL");
  switch (value.typeId()) {
  case QMetaType::LongLong:
  case QMetaType::Int:
    return QString::number(value.toLongLong());
  case QMetaType::Double:
    // 17 significant digits are enough for a double to read back as exactly the same value.
    return QString::number(value.toDouble(), 'g', 17);
  case QMetaType::QByteArray:
    return QStringLiteral("X'") + QString::fromLatin1(value.toByteArray().toHex()) +
           QLatin1Char('\'');
  default:
    // Doubling the quotes keeps the text inside its literal: `it's` becomes `'it''s'`.
    return QLatin1Char('\'') + value.toString().replace(u'\'', QLatin1String("''")) +
           QLatin1Char('\'');
  }
}

// Appends `value` as a parameter, or as a literal when there is no parameter list.
void appendValue(QString& sql, QVariantList* binds, const QVariant& value) {
  if (binds) {
    // The placeholder and its value are added together, because parameters are matched to values
    // by position alone.
    sql += QLatin1Char('?');
    *binds << value;
  } else {
    sql += sqlLiteral(value);
  }
}

} // namespace

Predicate Predicate::compare(QString attribute, Comparison op, QVariant value) {
  Predicate p;
  p.kind_ = Kind::Compare;
  p.attribute_ = std::move(attribute);
  p.comparison_ = op;
  p.value_ = std::move(value);
  return p;
}

Predicate Predicate::isNull(QString attribute) {
  // `in` serves only to fill in the attribute; its empty list is never read once the kind is
  // replaced.
  return in(std::move(attribute), {}).withKind(Kind::IsNull);
}

Predicate Predicate::notNull(QString attribute) {
  return in(std::move(attribute), {}).withKind(Kind::NotNull);
}

Predicate Predicate::in(QString attribute, QVariantList values) {
  Predicate p;
  p.kind_ = Kind::In;
  p.attribute_ = std::move(attribute);
  p.values_ = std::move(values);
  return p;
}

Predicate Predicate::contains(QString attribute, QString text) {
  return compare(std::move(attribute), Comparison::Equal, std::move(text)).withKind(Kind::Contains);
}

Predicate Predicate::containsIgnoringCase(QString attribute, QString text) {
  return contains(std::move(attribute), std::move(text)).withKind(Kind::ContainsIgnoringCase);
}

Predicate Predicate::withKind(Kind kind) && {
  kind_ = kind;
  return std::move(*this);
}

Predicate operator&&(Predicate a, Predicate b) {
  // A condition that matches every row adds nothing to an And, so the other side is returned as it
  // is, without an extra node.
  if (a.matchesAll()) return b;
  if (b.matchesAll()) return a;
  Predicate p;
  p.kind_ = Predicate::Kind::And;
  // Operands are shared and const, so copying a predicate copies pointers and not the whole tree.
  p.operands_ = {std::make_shared<const Predicate>(std::move(a)),
                 std::make_shared<const Predicate>(std::move(b))};
  return p;
}

Predicate operator||(Predicate a, Predicate b) {
  // One side that matches every row decides the Or. The other side is dropped, so its attribute
  // names are never looked up.
  if (a.matchesAll() || b.matchesAll()) return Predicate();
  Predicate p;
  p.kind_ = Predicate::Kind::Or;
  p.operands_ = {std::make_shared<const Predicate>(std::move(a)),
                 std::make_shared<const Predicate>(std::move(b))};
  return p;
}

Predicate operator!(Predicate a) {
  Predicate p;
  p.kind_ = Predicate::Kind::Not;
  p.operands_ = {std::make_shared<const Predicate>(std::move(a))};
  return p;
}

Expected<void> Predicate::compile(const EntityDescription& entity, QString& sql,
                                  QVariantList& binds) const {
  // The `t.` prefix requires the surrounding statement to alias the entity's table as `t`. On an
  // error `sql` and `binds` may already hold part of the clause, so neither is usable then.
  return compileInto(entity, sql, &binds, QLatin1StringView("t."));
}

Expected<QString> Predicate::indexCondition(const EntityDescription& entity) const {
  QString sql;
  if (auto r = compileInto(entity, sql, nullptr, QLatin1StringView()); !r)
    return std::unexpected(r.error());
  return sql;
}

Expected<void> Predicate::compileInto(const EntityDescription& entity, QString& sql,
                                      QVariantList* binds, QLatin1StringView columnPrefix) const {
  switch (kind_) {
  case Kind::All:
    sql += QLatin1String("1");
    return {};
  case Kind::And:
  case Kind::Or: {
    // The parentheses keep the grouping of the tree when nodes nest: `(a == 1 || b == 2) && c ==
    // 3` gives `((a = ? OR b = ?) AND c = ?)`, with 1, 2, 3 bound in that order.
    sql += QLatin1Char('(');
    for (size_t i = 0; i < operands_.size(); ++i) {
      if (i > 0) sql += kind_ == Kind::And ? QLatin1String(" AND ") : QLatin1String(" OR ");
      if (auto r = operands_[i]->compileInto(entity, sql, binds, columnPrefix); !r) return r;
    }
    sql += QLatin1Char(')');
    return {};
  }
  case Kind::Not: {
    sql += QLatin1String("NOT (");
    if (auto r = operands_.front()->compileInto(entity, sql, binds, columnPrefix); !r) return r;
    sql += QLatin1Char(')');
    return {};
  }
  default:
    break;
  }

  // Every kind left from here on tests one attribute, so the name is resolved once, before the
  // kinds are told apart; even an empty `in` list fails on an unknown name.
  auto attribute = lookup(entity, attribute_);
  if (!attribute) return std::unexpected(attribute.error());
  const QString column = columnPrefix + columnName(**attribute);
  const AttributeType type = (*attribute)->type;
  switch (kind_) {
  case Kind::Compare:
    if (!value_.isValid()) {
      // Comparing with "absent" means a NULL test, as it would in a model predicate.
      sql += column + (comparison_ == Comparison::NotEqual ? QLatin1String(" IS NOT NULL")
                                                           : QLatin1String(" IS NULL"));
      return {};
    }
    sql += column + QLatin1String(sqlOperator(comparison_));
    sql.chop(1);
    // Converts the value by the attribute's type, so that it is compared in the form `toSqlValue`
    // gives for that column.
    appendValue(sql, binds, toSqlValue(type, value_));
    return {};
  case Kind::IsNull:
    sql += column + QLatin1String(" IS NULL");
    return {};
  case Kind::NotNull:
    sql += column + QLatin1String(" IS NOT NULL");
    return {};
  case Kind::In: {
    // No value can be in an empty list, so the clause is the constant false; under a Not it
    // becomes `NOT (0)`, which matches every row.
    if (values_.isEmpty()) {
      sql += QLatin1String("0");
      return {};
    }
    sql += column + QLatin1String(" IN (");
    for (int i = 0; i < values_.size(); ++i) {
      if (i > 0) sql += QLatin1String(", ");
      appendValue(sql, binds, toSqlValue(type, values_[i]));
    }
    sql += QLatin1Char(')');
    return {};
  }
  case Kind::Contains:
    // `instr` gives the position of the first match counted from 1, and 0 when there is none: `b`
    // in `abc` gives 2. A NULL column gives NULL, so such a row does not match.
    sql += QLatin1String("instr(") + column + QLatin1String(", ");
    appendValue(sql, binds, value_.toString());
    sql += QLatin1String(") > 0");
    return {};
  case Kind::ContainsIgnoringCase:
    // Both sides pass through the same SQL `lower`, so the column and the text are folded by the
    // same rules.
    sql += QLatin1String("instr(lower(") + column + QLatin1String("), lower(");
    appendValue(sql, binds, value_.toString());
    sql += QLatin1String(")) > 0");
    return {};
  default:
    return {};
  }
}

} // namespace olvu::persistence
