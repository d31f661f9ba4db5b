#pragma once

#include "foundation/error.h"
#include "foundation/persistence/entity_description.h"
#include "foundation/persistence/predicate.h"

#include <QString>

#include <functional>
#include <vector>

namespace olvu::persistence {

class Database;

// An index a configuration keeps on one entity's columns (for the queries that page lists).
// A partial index covers only the rows matching `where` and needs a `name` of its own; a
// query can use it when its own predicate holds every term of `where` with equal values.
// A unique one makes the store refuse a second row with the same values.
struct IndexDescription {
  const char* entity;
  std::vector<const char*> attributes;
  Predicate where = {};
  const char* name = nullptr;
  bool unique = false;
};

// One store file of a container and the entities that live in it.
struct ModelConfiguration {
  QString name;
  QString path;
  std::vector<const EntityDescription*> entities;
  std::vector<IndexDescription> indexes;
};

// A schema change for stores whose user_version is `fromVersion` or older: runs once per
// store file inside the opening transaction, with the store's schema name on the connection
// ("main" or an attached alias) and its configuration's name. Missing tables and columns are
// added after the steps without one.
struct MigrationStep {
  int fromVersion = 0;
  std::function<Expected<void>(Database& database, const QString& schemaName,
                               const QString& configuration)>
      migrate;
};

// The entities of a container (their order gives Z_ENT), its version (kept in each store's
// PRAGMA user_version) and the steps that bring older stores up to it.
struct Schema {
  std::vector<const EntityDescription*> entities;
  int version = 1;
  std::vector<MigrationStep> migrations;
};

} // namespace olvu::persistence
