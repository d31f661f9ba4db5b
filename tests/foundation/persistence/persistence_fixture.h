#pragma once

#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/persistence/persistent_model.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace olvu::test {

// A small model with one attribute of each kind, living in the "clipboard" configuration.
struct Note {
  QUuid id = QUuid::createUuid();
  QString title;
  qint64 count = 0;
  std::optional<double> score;
  bool flag = false;
  QDateTime createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
  std::optional<QDateTime> deletedAt;
  QByteArray body; // payload

  bool operator==(const Note&) const = default;

  static const persistence::EntityDescription& entityDescription();
  QVariant persistedValue(int attribute) const;
  void setPersistedValue(int attribute, const QVariant& value);
};

// A model of the "settings" configuration.
struct Pref {
  QString name;
  QString value;

  static const persistence::EntityDescription& entityDescription();
  QVariant persistedValue(int attribute) const;
  void setPersistedValue(int attribute, const QVariant& value);
};

persistence::Schema testSchema(int version = 1);
// A container over "settings.store" (Pref) and "clipboard.store" (Note) in `folder`.
std::shared_ptr<persistence::ModelContainer> openTestContainer(const QString& folder,
                                                               int version = 1);

} // namespace olvu::test
