#pragma once

#include "foundation/persistence/entity_description.h"
#include "foundation/persistence/fetch_request.h"
#include "foundation/persistence/schema_mapping.h"

#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <concepts>
#include <vector>

namespace olvu::persistence {

// How a model type is read and written by index of its attribute list: through the
// `EntitySchema<T>` bindings that `static const EntitySchema<T>& T::schema()` returns (see
// model_fields.h). Values are typed as the attribute says (QString, qint64, double, bool,
// QDateTime in UTC, QByteArray, QUuid; an invalid QVariant is absent).
template <class T> struct PersistenceTraits {
  static const EntityDescription& entity() {
    static const EntityDescription description = T::schema().description();
    return description;
  }
  static QVariant value(const T& object, int attribute) {
    return T::schema().attributes[static_cast<size_t>(attribute)].read(object);
  }
  static void setValue(T& object, int attribute, const QVariant& value) {
    T::schema().attributes[static_cast<size_t>(attribute)].write(object, value);
  }
};

template <class T>
concept PersistentModel = std::default_initializable<T> && requires {
  { T::schema().description() } -> std::convertible_to<EntityDescription>;
};

// Whether two attribute values are the same. Texts and bytes that share their data (the
// value was copied from the other, never changed) are the same without comparing them, so
// checking a 100 MB text that did not change costs nothing.
inline bool sameAttributeValue(const QVariant& a, const QVariant& b) {
  if (a.metaType() == b.metaType()) {
    switch (a.metaType().id()) {
    case QMetaType::QString: {
      const auto* x = static_cast<const QString*>(a.constData());
      const auto* y = static_cast<const QString*>(b.constData());
      if (x->size() == y->size() && x->constData() == y->constData()) return true;
      break;
    }
    case QMetaType::QByteArray: {
      const auto* x = static_cast<const QByteArray*>(a.constData());
      const auto* y = static_cast<const QByteArray*>(b.constData());
      if (x->size() == y->size() && x->constData() == y->constData()) return true;
      break;
    }
    default:
      break;
    }
  }
  return a == b;
}

// A model object together with its row in a store: `objectID` is the row key (0 until
// inserted). A list fetch leaves payload attributes unloaded; the object then holds its
// default value for them. Setting such an attribute to another value still gets written;
// load the payload first to read or compare it.
//
// The object remembers the values its row holds as of its fetch, insert or last update
// (`stored`), so an update writes only the attributes that changed since: rewriting a row's
// large payload because a status column changed would copy it through the write-ahead log
// again. A copy made by hand without a fetch remembers nothing and writes every attribute.
template <class T> struct Stored {
  T object;
  qint64 objectID = 0;
  std::vector<int> unloaded;
  // The values the row holds, by attribute; for an unloaded attribute the value the object
  // held when fetched. Empty when not known.
  std::vector<QVariant> stored;

  Stored() = default;
  explicit Stored(T value) : object(std::move(value)) {}

  T* operator->() { return &object; }
  const T* operator->() const { return &object; }
  T& operator*() { return object; }
  const T& operator*() const { return object; }

  bool isInserted() const { return objectID != 0; }
  bool isLoaded(int attribute) const {
    return std::find(unloaded.begin(), unloaded.end(), attribute) == unloaded.end();
  }

  static const EntityDescription& entity() { return PersistenceTraits<T>::entity(); }

  std::vector<QVariant> values() const {
    const auto count = static_cast<int>(entity().attributes.size());
    std::vector<QVariant> result;
    result.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      result.push_back(PersistenceTraits<T>::value(object, i));
    return result;
  }

  // The record to write: attributes whose value is the one the row holds (an unloaded one
  // the object did not change, any attribute left as fetched, inserted or last written)
  // stay out.
  Record toRecord() const {
    Record record{objectID, values(), {}};
    for (size_t i = 0; i < record.values.size(); ++i) {
      const bool unchanged = i < stored.size() && sameAttributeValue(record.values[i], stored[i]);
      if (unchanged) record.unloaded.push_back(static_cast<int>(i));
    }
    return record;
  }

  // After the record was written: its values are now the row's.
  void noteWritten(const Record& record) {
    if (stored.size() != record.values.size()) stored.resize(record.values.size());
    for (size_t i = 0; i < record.values.size(); ++i) {
      if (std::find(record.unloaded.begin(), record.unloaded.end(), static_cast<int>(i)) ==
          record.unloaded.end()) {
        stored[i] = record.values[i];
      }
    }
  }

  static Stored fromRecord(Record record) {
    Stored stored;
    stored.objectID = record.objectID;
    for (size_t i = 0; i < record.values.size(); ++i) {
      if (std::find(record.unloaded.begin(), record.unloaded.end(), static_cast<int>(i)) !=
          record.unloaded.end()) {
        continue;
      }
      PersistenceTraits<T>::setValue(stored.object, static_cast<int>(i), record.values[i]);
    }
    stored.unloaded = std::move(record.unloaded);
    stored.stored = stored.values();
    return stored;
  }

  // Lets go of the loaded payload attributes as if fetched without them (a list fetch), so
  // the object no longer shares the payloads' memory; a later update leaves them alone.
  void unloadPayloads() {
    const T blank{};
    const auto& attributes = entity().attributes;
    for (int i = 0; i < static_cast<int>(attributes.size()); ++i) {
      if (!attributes[static_cast<size_t>(i)].externalStorage || !isLoaded(i)) continue;
      const QVariant value = PersistenceTraits<T>::value(blank, i);
      PersistenceTraits<T>::setValue(object, i, value);
      if (static_cast<size_t>(i) < stored.size()) stored[static_cast<size_t>(i)] = value;
      unloaded.push_back(i);
    }
  }

  void setLoaded(int attribute, const QVariant& value) {
    const auto it = std::find(unloaded.begin(), unloaded.end(), attribute);
    if (it == unloaded.end()) return;
    unloaded.erase(it);
    PersistenceTraits<T>::setValue(object, attribute, value);
    if (static_cast<size_t>(attribute) < stored.size()) {
      stored[static_cast<size_t>(attribute)] = PersistenceTraits<T>::value(object, attribute);
    }
  }

  // The model's "id" when it has a UUID attribute of that name.
  QUuid uuid() const {
    static const int index = [] {
      const int i = attributeIndex(entity(), QStringLiteral("id"));
      return i >= 0 && entity().attributes[static_cast<size_t>(i)].type == AttributeType::Uuid ? i
                                                                                               : -1;
    }();
    return index < 0 ? QUuid() : PersistenceTraits<T>::value(object, index).toUuid();
  }
};

// A fetch request for one model type, built fluently:
//   FetchDescriptor<Item>().where(key("isPinned") == true).sortedBy("timestamp", false)
//       .limitedTo(30)
template <class T> struct FetchDescriptor : FetchRequest {
  FetchDescriptor() { entity = &PersistenceTraits<T>::entity(); }
  explicit FetchDescriptor(Predicate p) : FetchDescriptor() { predicate = std::move(p); }

  FetchDescriptor& where(Predicate p) {
    predicate = std::move(p);
    return *this;
  }
  FetchDescriptor& sortedBy(QString attribute, bool ascending = true) {
    sortBy.push_back({std::move(attribute), ascending});
    return *this;
  }
  FetchDescriptor& limitedTo(int count) {
    limit = count;
    return *this;
  }
  FetchDescriptor& offsetBy(int count) {
    offset = count;
    return *this;
  }
  FetchDescriptor& withPayload(bool include = true) {
    includePayload = include;
    return *this;
  }
  FetchDescriptor& previewing(QString attribute, int characters) {
    previews.push_back({std::move(attribute), characters});
    return *this;
  }
};

} // namespace olvu::persistence
