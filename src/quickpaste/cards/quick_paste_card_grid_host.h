#pragma once

#include "quickpaste/cards/quick_paste_card_deletion.h"
#include "quickpaste/cards/quick_paste_card_renderer.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "quickpaste/data/quick_paste_permission_prompt.h"

#include <QImage>
#include <QList>
#include <QMimeData>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace olvu {

class ContentAnalysisService;
class QuickPasteState;
class WorkerPool;

// What the card grid needs from the data layer, the commands and the panel: the app fills it
// from the model, tests from fakes. Every call happens on the GUI thread.
struct QuickPasteCardGridHost {
  using ImageCallback = std::function<void(const QImage&)>;

  // The card list, the selection and the loading flag.
  QuickPasteState* state = nullptr;
  ContentAnalysisService* analysis = nullptr;
  WorkerPool* pool = nullptr;

  // Paging: a card came into view; the row scrolled (with the preload distance).
  std::function<void(const QUuid& itemID)> loadMoreForItem;
  std::function<void(const QuickPasteCardGridScrollMetrics&, double trailingPreloadDistance)>
      loadMoreForMetrics;
  // The image file of an image card, made ahead of a paste or drag.
  std::function<void(const QuickPasteItemSnapshot&)> prewarmImage;

  // Selection and paste.
  std::function<bool()> isClipboardSearchMode;
  std::function<void()> switchToClipboardSearch;
  std::function<void()> hideRecentApps;               // the drawer and the strip
  std::function<bool(const QUuid&)> selectionBlocked; // an edited preview of another item
  std::function<void()> setFileFocusToFirst;
  std::function<void()> refreshQuickLookIfVisible;
  std::function<bool()> isKeyRepeating;
  std::function<void(int index, const QuickPasteItemSnapshot&)> pastePlainText;

  // Card frames on screen, for anchoring the preview beside a card.
  std::function<void(const QUuid&, const QRectF& screenFrame)> updateCardFrame;
  std::function<void(const QUuid&)> removeCardFrame;

  // The context menu (built per right-click) and the panel's grace around it.
  std::function<QMenu*(const QuickPasteItemSnapshot&, qsizetype renderedIndex, QWidget* parent)>
      buildMenu;
  std::function<void()> beginContextMenu;
  std::function<void()> endContextMenu; // with its 0.35 s grace

  // The lock: no menu, no drag-out, no reveal while armed; a menu request shows the toast.
  std::function<bool()> isLockArmed;
  std::function<void()> showLockedToast;

  // Drag-out.
  std::function<QMimeData*(const QuickPasteItemSnapshot&)> dragData;
  std::function<void()> dragStarted;
  std::function<void()> dragEnded;

  // What the cards show.
  std::function<int()> cardTextSize;
  std::function<bool()> maskingEnabled;
  std::function<QString()> searchText;
  std::function<QuickPasteCardColors()> colors;
  std::function<bool()> usesDarkTheme;
  std::function<QColor()> emptyStateTextColor;
  // A committed clipboard search found nothing.
  std::function<bool()> showsEmptySearchState;
  std::function<QImage(const QString& key)> cachedAppIcon;
  std::function<void(const QString& key, QObject* context, ImageCallback)> loadAppIcon;
  std::function<QImage(const QUuid&)> cachedThumbnail;
  std::function<void(const QuickPasteItemSnapshot&, QObject* context, ImageCallback)> loadThumbnail;
  std::function<QString()> directoryHandlerName;

  // The permission card: the missing permissions while it shows.
  std::function<std::optional<QList<QuickPastePermissionPromptPermission>>()> permissionPrompt;
  std::function<void()> openAuthorizationSettings;
  std::function<void()> dismissPermissionPromptForToday;

  // Deletion: protection, the store, the setting and the panel's brakes.
  std::function<std::optional<bool>(const QUuid&)> itemProtection;
  std::function<void(const QUuid&, bool allowsProtectedDeletion)> recordAndDelete;
  std::function<bool()> delayedDeletionEnabled;
  std::function<void()> suppressDismiss;
  std::function<void()> prepareDeletion;
};

} // namespace olvu
