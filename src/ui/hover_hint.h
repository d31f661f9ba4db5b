#pragma once

#include "foundation/clock.h"
#include "foundation/delayed_call.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <chrono>

class QWidget;

namespace olvu {

class GlassCalloutTooltip;
class ToolbarHintTooltip;

// The one-line hint bubble a small control shows once the pointer has rested on it for a
// second, hidden at once when the pointer leaves; it never takes the pointer. Serves button
// widgets (`attach`) and controls painted inside a widget, such as a row's delete button,
// whose owner reports which control the pointer is over and where it sits. The bubble lives
// in the host's window so neighbouring views do not clip it. GUI thread.
class HoverHint final : public QObject {
  Q_OBJECT
public:
  // Above and Below: the toolbar's hint bubble past the control's trailing corner.
  // CalloutAbove: a glass callout whose tail points down at the control's centre, its top
  // `anchorSize` above the control's top (a row of icons names the hovered one).
  enum class Placement { Above, Below, CalloutAbove };
  static constexpr std::chrono::milliseconds kDelay{1000};
  static constexpr int kCalloutMaxWidth = 180;

  HoverHint(QWidget& host, Clock& clock, QObject* parent = nullptr);
  ~HoverHint() override;

  // A hint for a button widget, owned by it: the pointer resting on the button shows `text`.
  static HoverHint* attach(QWidget& button, Clock& clock, const QString& text, Placement placement);

  // The pointer is over the control `key`, `anchorSize` square, whose rectangle in the host
  // is `anchor`. Another key starts the wait again; the same key only moves a shown bubble.
  void hover(const QString& key, const QRect& anchor, int anchorSize, const QString& text,
             Placement placement);
  // The pointer left the control: the hint goes at once and a pending one is dropped.
  void leave();

  bool isShown() const;
  QString shownText() const;
  // Where the bubble shows, in the host window's coordinates.
  QRect bubbleGeometry() const;

Q_SIGNALS:
  // The bubble appeared or went (a window cut to its shape makes room for it).
  void shownChanged();

private:
  void show();
  void showCallout();
  void place();
  QWidget* shownBubble() const;

  QWidget& host_;
  Clock& clock_;
  DelayedCall::Handle pending_;
  QString key_;
  QRect anchor_;
  int anchorSize_ = 0;
  QString text_;
  Placement placement_ = Placement::Below;
  bool hovering_ = false;
  QPointer<ToolbarHintTooltip> bubble_;
  QPointer<GlassCalloutTooltip> callout_;
};

} // namespace olvu
