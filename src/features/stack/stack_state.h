#pragma once

#include "foundation/published.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

namespace olvu {

// The stack as the rest of the app sees it, one published value each: the stacked item ids
// (in order), the selection and whether the stack panel is shown. GUI thread.
class StackState final : public QObject {
  Q_OBJECT
public:
  explicit StackState(QObject* parent = nullptr) : QObject(parent) {}

  Published<QList<QUuid>> ids{{}};
  Published<qint64> selectedIndex{0};
  Published<bool> panelVisible{false};

  // The count the status item and the panel badge show.
  QString counterText() const { return QString::number(ids().size()); }

Q_SIGNALS:
  // The panel scrolls to the selection (the list moved it).
  void autoScrollRequested();
};

} // namespace olvu
