#pragma once

#include "quickpaste/panel/quick_paste_panel_view_appearance.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace olvu {

// The two confirmations the panel asks inside itself, over its dimmed content: quitting
// Olvu, and deleting an item the user protected (a favourite or one in a category).
enum class QuickPasteConfirmationKind { Quit, ProtectedDeletion };

// A confirmation's fixed texts (source strings) and symbol.
struct QuickPasteConfirmationTexts {
  QString symbol;
  QString title;
  QString message;
  QString cancel;
  QString confirm;
  bool operator==(const QuickPasteConfirmationTexts&) const = default;

  static QuickPasteConfirmationTexts of(QuickPasteConfirmationKind kind);
};

// The small glass card of a confirmation: badge, title and message, then the cancel and the
// red confirm button, equally wide. Texts are looked up in the interface language when the
// card is built. GUI thread.
class QuickPasteConfirmationCard final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kWidth = 310;
  static inline const QColor kConfirmColor = QColor::fromRgbF(0.92f, 0.23f, 0.18f);

  QuickPasteConfirmationCard(QuickPasteConfirmationKind kind, QWidget* parent = nullptr);
  QuickPasteConfirmationKind kind() const { return kind_; }
  void setAppearance(const QuickPastePanelViewAppearance& appearance);
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* confirmButton() const { return confirm_; }
  // As tall as the wrapped message needs at the card's fixed width.
  QSize sizeHint() const override;
  QLabel* titleLabel() const { return title_; }
  QLabel* messageLabel() const { return message_; }

Q_SIGNALS:
  void cancelled();
  void confirmed();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QuickPasteConfirmationKind kind_;
  QuickPastePanelViewAppearance appearance_;
  QPushButton* cancel_;
  QPushButton* confirm_;
  QLabel* title_ = nullptr;
  QLabel* message_ = nullptr;
};

} // namespace olvu
