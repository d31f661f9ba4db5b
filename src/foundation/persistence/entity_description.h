#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace olvu::persistence {

// The stored type of one attribute. Dates are stored as seconds since 2001-01-01 UTC and
// UUIDs as upper-case text without braces.
enum class AttributeType {
  String,
  Integer16,
  Integer32,
  Integer64,
  Double,
  Boolean,
  Date,
  Binary,
  Uuid
};

// One persisted attribute of a model, declared once by the model and mapped to a column by
// the persistence layer: the column is "Z" + the upper-cased name (contentByteCount ->
// ZCONTENTBYTECOUNT).
struct AttributeDescription {
  const char* name;
  AttributeType type;
  QVariant defaultValue; // null QVariant = no default (nil for optionals)
  bool optional = false;
  bool externalStorage = false; // large payload: never read by list fetches, loaded on demand
  bool unique = false;          // the schema declares the attribute unique
};

class Predicate;

// A payload attribute that list fetches read after all in the rows matching `when`: a small
// value the lists themselves need (a file item's path kept in its content). Every other row
// leaves it unloaded as usual.
struct InlinePayloadRule {
  const char* attribute;
  std::shared_ptr<const Predicate> when;
};

// A binary payload attribute that, in a row where it holds exactly the UTF-8 form of a text
// attribute of the same row, is stored as NULL and read back from that text: a copied text's
// bytes and its plain text then sit on disk, and in the written record, once. In the rows
// `nullTextIsPayload` accepts (by the row's values), a null text (never set, unlike an empty
// one) beside valid UTF-8 bytes is written as those bytes' text: a large copied text reaches
// the store as its bytes alone, with no UTF-16 copy of it.
struct TextFormPayload {
  const char* attribute;
  const char* text;
  std::function<bool(const std::vector<QVariant>& values)> nullTextIsPayload = {};
};

// A persisted model: its entity name (table "Z" + upper-cased name), the store
// configuration it lives in ("settings" or "clipboard"), its attributes, the payloads
// list fetches read for some rows, the payloads kept as the UTF-8 of a text and the
// attributes whose values may be long, stored at the end of each row in that order.
// SQLite reaches a column by stepping through every overflow page of the non-empty values
// stored before it in the row: a 100 MB text ahead of a row's dates cost every read of
// those dates ~25,000 page reads. Absent values and the integers 0 and 1 take no bytes,
// so a long value later in the row costs the columns read before it nothing.
struct EntityDescription {
  const char* name;
  const char* configuration;
  std::vector<AttributeDescription> attributes;
  std::vector<InlinePayloadRule> inlinePayloads;
  std::vector<TextFormPayload> textFormPayloads = {};
  std::vector<const char*> longValuesLast = {};
};

// ---------------------------------------------------------------------------------------
// Binding attributes to the members of a model struct.
//
// A model declares its fields once (usually as an X-macro table, see model/clipboard_item.h)
// and derives from that table both its members and an `EntitySchema<Model>`, whose
// bindings read and write each member as a QVariant. The persistence layer maps rows to
// models through the bindings only, so it never restates a model's fields.
//
// QVariant forms: String -> QString, integers -> qint64, Double -> double, Boolean -> bool,
// Date -> QDateTime (UTC), Binary -> QByteArray, Uuid -> QUuid. An absent optional is a
// null QVariant.

template <class T> struct AttributeCodec {
  static QVariant toVariant(const T& value) { return QVariant::fromValue(value); }
  static T fromVariant(const QVariant& value) { return value.value<T>(); }
};

template <> struct AttributeCodec<QDateTime> {
  static QVariant toVariant(const QDateTime& value) { return QVariant(value); }
  static QDateTime fromVariant(const QVariant& value) { return value.toDateTime().toUTC(); }
};

template <class T> struct AttributeCodec<std::optional<T>> {
  static QVariant toVariant(const std::optional<T>& value) {
    return value ? AttributeCodec<T>::toVariant(*value) : QVariant();
  }
  static std::optional<T> fromVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return AttributeCodec<T>::fromVariant(value);
  }
};

template <class Model> struct AttributeBinding {
  AttributeDescription description;
  std::function<QVariant(const Model&)> read;
  std::function<void(Model&, const QVariant&)> write;
};

template <class Model, class T>
AttributeBinding<Model> bindAttribute(const char* name, T Model::*member, AttributeType type,
                                      bool optional, bool externalStorage, bool unique,
                                      QVariant defaultValue) {
  return AttributeBinding<Model>{
      AttributeDescription{name, type, std::move(defaultValue), optional, externalStorage, unique},
      [member](const Model& model) { return AttributeCodec<T>::toVariant(model.*member); },
      [member](Model& model, const QVariant& value) {
        model.*member = AttributeCodec<T>::fromVariant(value);
      }};
}

template <class Model> struct EntitySchema {
  const char* name;
  const char* configuration;
  std::vector<AttributeBinding<Model>> attributes;
  std::vector<InlinePayloadRule> inlinePayloads;
  std::vector<TextFormPayload> textFormPayloads = {};
  std::vector<const char*> longValuesLast = {};

  EntityDescription description() const {
    EntityDescription entity{name,           configuration,    {},
                             inlinePayloads, textFormPayloads, longValuesLast};
    entity.attributes.reserve(attributes.size());
    for (const auto& a : attributes)
      entity.attributes.push_back(a.description);
    return entity;
  }

  // Index of the attribute with this name, or -1.
  int indexOf(QLatin1StringView attributeName) const {
    for (size_t i = 0; i < attributes.size(); ++i) {
      if (attributeName == QLatin1StringView(attributes[i].description.name)) return int(i);
    }
    return -1;
  }
};

// Helpers for X-macro field tables: the C++ type of an attribute, by stored type and
// optionality.
template <AttributeType> struct AttributeValueType;
template <> struct AttributeValueType<AttributeType::String> { using type = QString; };
template <> struct AttributeValueType<AttributeType::Integer64> { using type = qint64; };
template <> struct AttributeValueType<AttributeType::Double> { using type = double; };
template <> struct AttributeValueType<AttributeType::Boolean> { using type = bool; };
template <> struct AttributeValueType<AttributeType::Date> { using type = QDateTime; };
template <> struct AttributeValueType<AttributeType::Binary> { using type = QByteArray; };
template <> struct AttributeValueType<AttributeType::Uuid> { using type = QUuid; };

enum class Optionality { Required, Optional };
enum class Storage { Inline, External };

template <AttributeType Type, Optionality Opt>
using FieldType = std::conditional_t<Opt == Optionality::Optional,
                                     std::optional<typename AttributeValueType<Type>::type>,
                                     typename AttributeValueType<Type>::type>;

} // namespace olvu::persistence
