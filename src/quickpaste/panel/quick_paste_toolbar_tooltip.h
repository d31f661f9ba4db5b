#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace olvu {

// What the toolbar tooltip says and where it stands: the tool it belongs to (another tool's
// tooltip enters afresh), the title, the shortcut if the tool has one, and the x of its
// centre in the panel, already kept inside the panel's edges.
struct QuickPasteToolbarTooltipState {
  int tool = 0;
  QString title;
  std::optional<QString> shortcut;
  double centerX = 0;
  bool operator==(const QuickPasteToolbarTooltipState&) const = default;
};

// The light callout under the toolbar button the pointer rests on: the title, then the
// shortcut in a fainter black, never wrapped or cut. It takes no clicks, so the buttons under
// it keep their hovers. It enters growing from 0.96 at its top edge while it fades in.
class QuickPasteToolbarTooltip final : public QWidget {
  Q_OBJECT
public:
  static constexpr double kHorizontalInset = 12;
  static constexpr double kVerticalInset = 7;
  static constexpr double kSpacing = 10;
  static constexpr double kCornerRadius = 6;
  // From the top bar's bottom edge to the tooltip's centre.
  static constexpr double kCenterBelowTopBar = 6.5 + 14;
  static constexpr double kEntranceScale = 0.96;

  // Centred on `centerX`, its centre `kCenterBelowTopBar` under the top bar.
  static QRectF frame(const QRectF& topBar, double centerX, const QSizeF& size);

  explicit QuickPasteToolbarTooltip(QWidget* parent = nullptr);
  ~QuickPasteToolbarTooltip() override;

  const QuickPasteToolbarTooltipState& content() const { return content_; }
  void setContent(const QuickPasteToolbarTooltipState& content);
  QSize sizeHint() const override;
  // Still growing and fading in.
  bool isEntering() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QuickPasteToolbarTooltipState content_;
  QVariantAnimation* entrance_;
};

} // namespace olvu
