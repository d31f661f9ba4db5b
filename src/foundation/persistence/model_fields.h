#pragma once

// Turns a model's X-macro field table into struct members and into its EntitySchema, so
// that every persisted field is written down exactly once.
//
// A field table lists `X(name, Type, Optionality, Storage, defaultExpression)` rows, e.g.
//
//   #define OLVU_BLACKLIST_APP_FIELDS(X) X(bundleId, String, Required, Inline, QString()) ...
//   struct BlacklistApp { OLVU_BLACKLIST_APP_FIELDS(OLVU_MODEL_FIELD_MEMBER) };
//
// and the schema comes from OLVU_MODEL_SCHEMA(BlacklistApp, "BlacklistApp", "clipboard",
// OLVU_BLACKLIST_APP_FIELDS) over the same table. A table may carry further columns after the
// default for the code built on the model (how it is copied, merged or clamped); members and
// schema ignore them.

#include "foundation/persistence/entity_description.h"

#define OLVU_MODEL_FIELD_MEMBER(name, type, optionality, storage, defaultValue, ...)               \
  ::olvu::persistence::FieldType<::olvu::persistence::AttributeType::type,                         \
                                 ::olvu::persistence::Optionality::optionality>                    \
      name = defaultValue;

// Used inside `buildEntitySchema`'s callback, where `Self` names the model, `defaults` is a
// default-constructed one and `schema` is the schema being filled.
#define OLVU_MODEL_FIELD_BINDING(name, type, optionality, storage, defaultValue, ...)              \
  schema.attributes.push_back(::olvu::persistence::bindAttribute(                                  \
      #name, &Self::name, ::olvu::persistence::AttributeType::type,                                \
      ::olvu::persistence::Optionality::optionality == ::olvu::persistence::Optionality::Optional, \
      ::olvu::persistence::Storage::storage == ::olvu::persistence::Storage::External, false,      \
      ::olvu::persistence::AttributeCodec<decltype(Self::name)>::toVariant(defaults.name)));

#define OLVU_MODEL_SCHEMA(Model, entityName, configurationName, FIELDS)                            \
  [] {                                                                                             \
    using Self = Model;                                                                            \
    const Self defaults;                                                                           \
    ::olvu::persistence::EntitySchema<Self> schema{entityName, configurationName, {}, {}};         \
    FIELDS(OLVU_MODEL_FIELD_BINDING)                                                               \
    return schema;                                                                                 \
  }()
