#include "foundation/persistence/persistence_fixture.h"

#include <gtest/gtest.h>

namespace olvu::test {
using persistence::AttributeType;

const persistence::EntityDescription& Note::entityDescription() {
  static const persistence::EntityDescription entity{
      "Note",
      "clipboard",
      {
          {"id", AttributeType::Uuid, {}},
          {"title", AttributeType::String, QString()},
          {"count", AttributeType::Integer64, 0},
          {"score", AttributeType::Double, {}, true},
          {"flag", AttributeType::Boolean, false},
          {"createdAt", AttributeType::Date, {}},
          {"deletedAt", AttributeType::Date, {}, true},
          {"body", AttributeType::Binary, QByteArray(), false, true},
      }};
  return entity;
}

QVariant Note::persistedValue(int attribute) const {
  switch (attribute) {
  case 0: return id;
  case 1: return title;
  case 2: return QVariant::fromValue<qlonglong>(count);
  case 3: return score ? QVariant(*score) : QVariant();
  case 4: return flag;
  case 5: return createdAt;
  case 6: return deletedAt ? QVariant(*deletedAt) : QVariant();
  case 7: return body;
  }
  return {};
}

void Note::setPersistedValue(int attribute, const QVariant& v) {
  switch (attribute) {
  case 0: id = v.toUuid(); break;
  case 1: title = v.toString(); break;
  case 2: count = v.toLongLong(); break;
  case 3: score = v.isValid() ? std::optional(v.toDouble()) : std::nullopt; break;
  case 4: flag = v.toBool(); break;
  case 5: createdAt = v.toDateTime(); break;
  case 6: deletedAt = v.isValid() ? std::optional(v.toDateTime()) : std::nullopt; break;
  case 7: body = v.toByteArray(); break;
  }
}

const persistence::EntityDescription& Pref::entityDescription() {
  static const persistence::EntityDescription entity{
      "Pref", "settings",
      {{"name", AttributeType::String, QString()}, {"value", AttributeType::String, QString()}}};
  return entity;
}

QVariant Pref::persistedValue(int attribute) const { return attribute == 0 ? name : value; }

void Pref::setPersistedValue(int attribute, const QVariant& v) {
  (attribute == 0 ? name : value) = v.toString();
}

persistence::Schema testSchema(int version) {
  persistence::Schema schema;
  schema.entities = {&Note::entityDescription(), &Pref::entityDescription()};
  schema.version = version;
  return schema;
}

std::shared_ptr<persistence::ModelContainer> openTestContainer(const QString& folder,
                                                               int version) {
  auto container = persistence::ModelContainer::open(
      testSchema(version),
      {{"settings", folder + "/settings.store", {&Pref::entityDescription()}, {}},
       {"clipboard", folder + "/clipboard.store", {&Note::entityDescription()},
        {{"Note", {"flag", "createdAt"}}}}});
  EXPECT_TRUE(container.has_value()) << (container ? "" : container.error().description.toStdString());
  return container ? *container : nullptr;
}

} // namespace olvu::test
