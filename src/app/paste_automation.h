#pragma once

#include "model/shared_enums.h"

#include <QObject>
#include <QRect>

#include <memory>
#include <optional>

namespace olvu {

class AppModel;
class PasteAutomationGate;
class PasteAutomationWindows;
class PasteService;

// Pasting into the application in front: the paste service, the one gate every paste of the
// run passes (the lock, the destination mode, a paste waiting for a grant), the permission
// guide's windows and the destination mode kept in user defaults. Without a pasteboard and a
// key synthesizer there is no service and no gate. GUI thread, for the life of the model.
class PasteAutomation final : public QObject {
  Q_OBJECT
public:
  explicit PasteAutomation(AppModel& model);
  ~PasteAutomation() override;

  // Writes items to the pasteboard and pastes them; its writes are reported as Olvu's own.
  PasteService* service() const { return service_.get(); }
  // The panel, the browser, the stack and the pet paste through it.
  PasteAutomationGate* gate() const { return gate_.get(); }
  // Asks for the paste permission from a settings control (its frame on screen, for the
  // guide's card to fly out of): the guide window, then the guide beside the authorization
  // page; nothing when posting keys already works.
  void requestPermission(std::optional<QRect> sourceFrame = std::nullopt);
  // The permission guide beside the authorization page for one permission (0: posting keys,
  // 1: whole-disk file search, 2: reading the screen), flying out of a settings control.
  void presentPermissionGuide(int panel, std::optional<QRect> sourceFrame);
  // Choosing the application in front lets the permission prompt show again (also when it is
  // chosen already); a new mode is published and kept in user defaults.
  void setDestinationMode(PasteDestinationMode mode);

private:
  void makeService();
  void makeGate();

  AppModel& model_;
  std::unique_ptr<PasteService> service_;
  std::unique_ptr<PasteAutomationWindows> windows_;
  std::unique_ptr<PasteAutomationGate> gate_;
};

} // namespace olvu
