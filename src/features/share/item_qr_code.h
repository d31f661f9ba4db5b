#pragma once

#include <QUrl>
#include <QUuid>

#include <functional>

namespace olvu {

namespace persistence {
class ModelContext;
}

// The QR code of an item's link: the card menu asks for it, the panel hosts the code. GUI
// thread.
class ItemQRCode {
public:
  // Shows the code of `link` for `itemID`; an empty link: the host tells the user the item
  // has none. False when nothing was shown.
  using Host = std::function<bool(const QUuid& itemID, const QUrl& link)>;

  // `store`: the main context items are read from (none: no store, nothing is shown).
  explicit ItemQRCode(std::function<persistence::ModelContext*()> store);

  void setHost(Host host);
  bool hasHost() const { return bool(host_); }
  // False when the item has no link or nothing hosts the code.
  bool show(const QUuid& itemID);

private:
  std::function<persistence::ModelContext*()> store_;
  Host host_;
};

} // namespace olvu
