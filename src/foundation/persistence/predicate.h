#pragma once

#include "foundation/error.h"
#include "foundation/persistence/entity_description.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace olvu::persistence {

// A condition on the attributes of one entity, built in code and compiled to a SQL WHERE
// clause in which every value is a bound parameter. Attribute names are checked against the
// entity, so no outside text ever becomes SQL.
//
//   key("contentHash") == hash && key("syncDeletedAt").isNull()
class Predicate {
public:
  enum class Kind {
    All,
    Compare,
    IsNull,
    NotNull,
    In,
    Contains,
    ContainsIgnoringCase,
    And,
    Or,
    Not
  };
  enum class Comparison { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

  Predicate() = default; // matches every row

  static Predicate compare(QString attribute, Comparison op, QVariant value);
  static Predicate isNull(QString attribute);
  static Predicate notNull(QString attribute);
  static Predicate in(QString attribute, QVariantList values);
  // Case-sensitive substring test on a text attribute.
  static Predicate contains(QString attribute, QString text);
  // Substring test that ignores the case of ASCII letters (SQLite's own lower()): enough for
  // the machine-written texts it serves, such as comma-joined UUIDs.
  static Predicate containsIgnoringCase(QString attribute, QString text);

  friend Predicate operator&&(Predicate a, Predicate b);
  friend Predicate operator||(Predicate a, Predicate b);
  friend Predicate operator!(Predicate a);

  Kind kind() const { return kind_; }
  bool matchesAll() const { return kind_ == Kind::All; }

  // Appends the clause to `sql` and its values, converted for their columns, to `binds`.
  Expected<void> compile(const EntityDescription& entity, QString& sql, QVariantList& binds) const;
  // The clause with bare column names and its values written as SQL literals, for the WHERE of
  // a partial index (which takes no parameters). A query whose bound values equal these
  // literals can use the index.
  Expected<QString> indexCondition(const EntityDescription& entity) const;

private:
  Predicate withKind(Kind kind) &&;
  // `binds` null: values go into the text as literals.
  Expected<void> compileInto(const EntityDescription& entity, QString& sql, QVariantList* binds,
                             QLatin1StringView columnPrefix) const;

  Kind kind_ = Kind::All;
  Comparison comparison_ = Comparison::Equal;
  QString attribute_;
  QVariant value_;
  QVariantList values_;
  std::vector<std::shared_ptr<const Predicate>> operands_;
};

// Builder for predicates on one attribute.
class Key {
public:
  explicit Key(QString attribute) : attribute_(std::move(attribute)) {}
  Predicate operator==(const QVariant& v) const { return cmp(Predicate::Comparison::Equal, v); }
  Predicate operator!=(const QVariant& v) const { return cmp(Predicate::Comparison::NotEqual, v); }
  Predicate operator<(const QVariant& v) const { return cmp(Predicate::Comparison::Less, v); }
  Predicate operator<=(const QVariant& v) const {
    return cmp(Predicate::Comparison::LessOrEqual, v);
  }
  Predicate operator>(const QVariant& v) const { return cmp(Predicate::Comparison::Greater, v); }
  Predicate operator>=(const QVariant& v) const {
    return cmp(Predicate::Comparison::GreaterOrEqual, v);
  }
  Predicate isNull() const { return Predicate::isNull(attribute_); }
  Predicate notNull() const { return Predicate::notNull(attribute_); }
  Predicate in(QVariantList values) const { return Predicate::in(attribute_, std::move(values)); }
  Predicate contains(QString text) const {
    return Predicate::contains(attribute_, std::move(text));
  }
  Predicate containsIgnoringCase(QString text) const {
    return Predicate::containsIgnoringCase(attribute_, std::move(text));
  }

private:
  Predicate cmp(Predicate::Comparison op, const QVariant& v) const {
    return Predicate::compare(attribute_, op, v);
  }
  QString attribute_;
};

inline Key key(const char* attribute) {
  return Key(QString::fromLatin1(attribute));
}

} // namespace olvu::persistence
