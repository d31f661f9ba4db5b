#pragma once

#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/persistence/model_fields.h"
#include "foundation/persistence/persistent_model.h"

namespace olvu::test {

// A small model with one attribute of each kind, living in the "clipboard" configuration; its
// body is kept as NULL where it is the title's UTF-8.
#define OLVU_TEST_NOTE_FIELDS(X)                                                                   \
  X(id, Uuid, Required, Inline, QUuid::createUuid())                                               \
  X(title, String, Required, Inline, QString())                                                    \
  X(count, Integer64, Required, Inline, 0)                                                         \
  X(score, Double, Optional, Inline, std::nullopt)                                                 \
  X(flag, Boolean, Required, Inline, false)                                                        \
  X(createdAt, Date, Required, Inline, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC))         \
  X(deletedAt, Date, Optional, Inline, std::nullopt)                                               \
  X(body, Binary, Required, External, QByteArray())

struct Note {
  OLVU_TEST_NOTE_FIELDS(OLVU_MODEL_FIELD_MEMBER)
  bool operator==(const Note&) const = default;
  static const persistence::EntitySchema<Note>& schema();
};

// A model of the "settings" configuration.
#define OLVU_TEST_PREF_FIELDS(X)                                                                   \
  X(name, String, Required, Inline, QString())                                                     \
  X(value, String, Required, Inline, QString())

struct Pref {
  OLVU_TEST_PREF_FIELDS(OLVU_MODEL_FIELD_MEMBER)
  static const persistence::EntitySchema<Pref>& schema();
};

inline const persistence::EntityDescription& noteEntity() {
  return persistence::PersistenceTraits<Note>::entity();
}
inline const persistence::EntityDescription& prefEntity() {
  return persistence::PersistenceTraits<Pref>::entity();
}

persistence::Schema testSchema(int version = 1);
// A container over "settings.store" (Pref) and "clipboard.store" (Note) in `folder`.
std::shared_ptr<persistence::ModelContainer> openTestContainer(const QString& folder,
                                                               int version = 1);

} // namespace olvu::test
