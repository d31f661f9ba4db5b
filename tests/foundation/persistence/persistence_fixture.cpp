/*
 * Builds the schemas and stores that the persistence tests share: two entities, Note and Pref,
 * each kept in a store file of its own.
 */
#include "foundation/persistence/persistence_fixture.h"

#include <gtest/gtest.h>

namespace olvu::test {

const persistence::EntitySchema<Note>& Note::schema() {
  static const auto schema = [] {
    auto made = OLVU_MODEL_SCHEMA(Note, "Note", "clipboard", OLVU_TEST_NOTE_FIELDS);
    // Names the payload and the text it may be rebuilt from; this lets a body equal to its title's
    // UTF-8 be stored as NULL.
    made.textFormPayloads.push_back({"body", "title"});
    return made;
  }();
  return schema;
}

const persistence::EntitySchema<Pref>& Pref::schema() {
  static const auto schema = OLVU_MODEL_SCHEMA(Pref, "Pref", "settings", OLVU_TEST_PREF_FIELDS);
  return schema;
}

persistence::Schema testSchema(int version) {
  persistence::Schema schema;
  schema.entities = {&noteEntity(), &prefEntity()};
  schema.version = version;
  return schema;
}

// A failed open is reported here and gives null, so callers can simply assert on the pointer. The
// flag and createdAt pair becomes the index ZNOTE_ZFLAG_ZCREATEDAT.
std::shared_ptr<persistence::ModelContainer> openTestContainer(const QString& folder, int version) {
  auto container = persistence::ModelContainer::open(
      testSchema(version), {{"settings", folder + "/settings.store", {&prefEntity()}, {}},
                            {"clipboard",
                             folder + "/clipboard.store",
                             {&noteEntity()},
                             {{"Note", {"flag", "createdAt"}}}}});
  EXPECT_TRUE(container.has_value())
      << (container ? "" : container.error().description.toStdString());
  return container ? *container : nullptr;
}

} // namespace olvu::test
