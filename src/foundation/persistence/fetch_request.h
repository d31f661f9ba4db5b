#pragma once

#include "foundation/persistence/entity_description.h"
#include "foundation/persistence/predicate.h"

#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>
#include <vector>

namespace olvu::persistence {

struct SortDescriptor {
  QString attribute;
  bool ascending = true;
};

// A text attribute read only as its first `characters` characters.
struct TextPreview {
  QString attribute;
  int characters = 0;
};

// What to fetch: rows of one entity matching a predicate, in an order, a window of them.
// Payload attributes (declared externalStorage) are left out unless `includePayload` is set;
// they can be loaded one object at a time afterwards. Text attributes named in `previews` are
// read cut to their preview (lists of a history whose texts may be 100 MB each); an object
// so read must not write them back as they are.
struct FetchRequest {
  const EntityDescription* entity = nullptr;
  Predicate predicate;
  std::vector<SortDescriptor> sortBy;
  std::optional<int> limit;
  int offset = 0;
  bool includePayload = false;
  std::vector<TextPreview> previews;
};

// One stored row: its row key (Z_PK) and its attribute values by attribute index; an absent
// value is an invalid QVariant. Attributes listed in `unloaded` were not read.
struct Record {
  qint64 objectID = 0;
  std::vector<QVariant> values;
  std::vector<int> unloaded;
};

// A stored object named for the did-save signal: its entity, row key and, for entities with
// a UUID attribute "id", that id.
struct ObjectID {
  QString entity;
  qint64 objectID = 0;
  QUuid id;
  bool operator==(const ObjectID&) const = default;
};

// What one successful save changed.
struct ChangeSet {
  std::vector<ObjectID> inserted;
  std::vector<ObjectID> updated;
  std::vector<ObjectID> deleted;
  bool isEmpty() const { return inserted.empty() && updated.empty() && deleted.empty(); }
};

} // namespace olvu::persistence

Q_DECLARE_METATYPE(olvu::persistence::ChangeSet)
