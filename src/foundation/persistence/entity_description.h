#pragma once

#include <QVariant>

#include <vector>

namespace olvu::persistence {

// The stored type of one attribute. Dates are stored as seconds since 2001-01-01 UTC and
// UUIDs as upper-case text without braces.
enum class AttributeType { String, Integer16, Integer32, Integer64, Double, Boolean, Date, Binary, Uuid };

// One persisted attribute of a model, declared once by the model and mapped to a column by
// the persistence layer: the column is "Z" + the upper-cased name (contentByteCount ->
// ZCONTENTBYTECOUNT).
struct AttributeDescription {
  const char* name;
  AttributeType type;
  QVariant defaultValue;        // null QVariant = no default (nil for optionals)
  bool optional = false;
  bool externalStorage = false; // large payload: never read by list fetches, loaded on demand
};

// A persisted model: its entity name (table "Z" + upper-cased name), the store
// configuration it lives in ("settings" or "clipboard") and its attributes.
struct EntityDescription {
  const char* name;
  const char* configuration;
  std::vector<AttributeDescription> attributes;
};

} // namespace olvu::persistence
