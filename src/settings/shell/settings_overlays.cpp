/*
 * Puts cards and short messages over the settings window and paints the glass surface of the
 * confirmation card. The popup overlay hosts a widget on a window layer, filters the events of
 * both and keeps the widget centred; the confirmation only builds a card and hands it to that
 * base. The card becomes a child of the layer, and the overlay deletes the layer, so closing the
 * overlay removes both. The toast works apart from this: it is a plain child of the window that
 * places itself once and is deleted by a timer.
 */
#include "settings/shell/settings_overlays.h"

#include "foundation/app_localization.h"
#include "model/hex_color.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "settings/shell/settings_window_layer.h"
#include "ui/interface_font.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace olvu {
namespace {

// The gradient reaches past the disc by the blur, with its middle stop on the disc's own edge. A
// diameter of 150 with a blur of 42 gives a radius of 75 + 42 = 117 and a middle stop at 75 / 117,
// about 0.64.
void paintBlob(QPainter& painter, QPointF centre, double diameter, double blur,
               const QColor& colour) {
  const double radius = diameter / 2 + blur;
  QRadialGradient gradient(centre, radius);
  gradient.setColorAt(0, colour);
  gradient.setColorAt(diameter / 2 / radius, SettingsStyle::withOpacity(colour, 0.5));
  gradient.setColorAt(1, Qt::transparent);
  // The square just encloses the gradient's circle. Its corners lie beyond the last stop, which is
  // transparent, so they leave the background as it was.
  painter.fillRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
                   gradient);
}

// A hairline across the card: the palette's divider at 40 %.
class CardDivider final : public QWidget {
public:
  explicit CardDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
  void paintEvent(QPaintEvent*) override {
    const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
    QPainter(this).fillRect(rect(),
                            SettingsStyle::withOpacity(SettingsStyle::palette(dark).divider, 0.4));
  }
};

class Badge final : public QWidget {
public:
  Badge(QString symbol, QColor tint, QWidget* parent)
      : QWidget(parent), symbol_(std::move(symbol)), tint_(tint) {
    setFixedSize(30, 30);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SettingsStyle::withOpacity(tint_, 0.12));
    painter.drawEllipse(QRectF(rect()));
    // The 14-pixel symbol square is centred in the 30-pixel badge: 8 + 14 + 8.
    SettingsPaint::drawSymbol(painter, symbol_, QRectF(8, 8, 14, 14), tint_);
  }

private:
  QString symbol_;
  QColor tint_;
};

} // namespace

SettingsLinearGlassPanelBackground::SettingsLinearGlassPanelBackground(double cornerRadius,
                                                                       const QColor& accent,
                                                                       QWidget* parent)
    : QWidget(parent), radius_(cornerRadius), accent_(accent) {}

// The mask is cut from the current rectangle, so it must be rebuilt whenever the size changes.
// Unlike the painter's clip in paintEvent, it also cuts off child widgets at the rounded corners.
void SettingsLinearGlassPanelBackground::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(rect()), radius_, radius_);
  setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void SettingsLinearGlassPanelBackground::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  const QRectF area(rect());
  QPainterPath outline;
  outline.addRoundedRect(area, radius_, radius_);
  // Both blobs spill over the card's edges, so the clip has to be set before anything is filled.
  painter.setClipPath(outline);
  const QColor tint =
      dark ? QColor::fromRgbF(0.105f, 0.112f, 0.135f) : hexColor(u"F1F7FF", QColor(Qt::white));
  painter.fillRect(area, tint);
  painter.setCompositionMode(QPainter::CompositionMode_Screen);
  // The centre lies at (31, 15) from the top left corner, and the second blob's at (-11, -23) from
  // the bottom right. With disc radii of 75 and 69, only part of each one falls on the card.
  paintBlob(painter, area.topLeft() + QPointF(75 - 44, 75 - 60), 150, 42,
            QColor::fromRgbF(1, 1, 1, dark ? 0.08f : 0.24f));
  paintBlob(painter, area.bottomRight() + QPointF(-69 + 58, -69 + 46), 138, 44,
            SettingsStyle::withOpacity(accent_, dark ? 0.11 : 0.12));
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The rim follows the same outline as the clip, so the clip is lifted first; otherwise it would
  // cut any part of the stroke lying outside that path.
  painter.setClipping(false);
  SettingsPaint::strokeRounded(painter, area, radius_,
                               QColor::fromRgbF(1, 1, 1, dark ? 0.12f : 0.7f));
}

// The overlay is a child of the anchor and is destroyed with it at the latest. The layer and the
// content are held through guarded pointers, because either may be destroyed before the overlay
// is.
SettingsLinearPopupOverlay::SettingsLinearPopupOverlay(QWidget& anchor, QWidget* content)
    : QObject(&anchor), content_(content) {
  auto* layer = new SettingsWindowLayer(anchor, QColor::fromRgbF(0, 0, 0, 0.10f));
  layer_ = layer;
  connect(layer, &SettingsWindowLayer::backdropPressed, this,
          &SettingsLinearPopupOverlay::backdropTapped);
  // Changing the parent hides a widget even if it was visible, which is why the content is shown
  // explicitly below.
  content->setParent(layer);
  layer->installEventFilter(this);
  content->installEventFilter(this);
  content->show();
  layer->show();
  centre();
}

SettingsLinearPopupOverlay::~SettingsLinearPopupOverlay() {
  // This takes the content along while it is still the layer's child. If the layer is already
  // gone, the guarded pointer is null and the delete does nothing.
  delete layer_.data();
}

QWidget* SettingsLinearPopupOverlay::layer() const {
  return layer_;
}

// Hiding takes effect at once, while destruction waits for the event loop. A button on the card
// can therefore call this from its own click handler without being deleted in the middle of its
// signal.
void SettingsLinearPopupOverlay::close() {
  if (layer_) layer_->hide();
  deleteLater();
}

// A resize of the layer or a new layout request from the content moves the card back to the
// middle. Centring may itself resize the content and come back here, but setting an unchanged
// geometry sends no further resize, so this settles.
bool SettingsLinearPopupOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) centre();
  // Presses on the card never reach the backdrop.
  if (watched == content_ &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
    return true;
  return QObject::eventFilter(watched, event);
}

// Works out the card's size and then its place. A card fixed at 360 wide whose height for that
// width is 180 gets the frame (270, 210, 360, 180) in a 900 × 600 layer.
void SettingsLinearPopupOverlay::centre() {
  if (!layer_ || !content_) return;
  QSize size = content_->sizeHint();
  // Wrapped text makes the height depend on the width, so the plain size hint may be wrong. The
  // height is measured at the minimum width, which for a fixed-width card is its real width.
  if (content_->hasHeightForWidth() && content_->minimumWidth() > 0)
    size.setHeight(content_->heightForWidth(content_->minimumWidth()));
  size = size.expandedTo(content_->minimumSize());
  // Equal limits mean a fixed width, which replaces a wider hint. Content with a flexible width
  // keeps the hint.
  if (content_->minimumWidth() > 0 && content_->minimumWidth() == content_->maximumWidth())
    size.setWidth(content_->minimumWidth());
  QRect frame(QPoint(), size);
  frame.moveCenter(layer_->rect().center());
  content_->setGeometry(frame);
}

// The lambda runs while the base constructor's argument is evaluated, before any part of this
// object exists. It must therefore use only the parameters and never a member or a virtual method.
SettingsLinearConfirmationOverlay::SettingsLinearConfirmationOverlay(
    QWidget& anchor, const QString& title, const QString& message, const QString& systemImage,
    const QColor& tint, const QList<QWidget*>& actions)
    : SettingsLinearPopupOverlay(anchor, [&] {
        auto* card = new SettingsLinearGlassPanelBackground(22, tint);
        card->setObjectName(QStringLiteral("settings-confirmation-card"));
        card->setFixedWidth(kCardWidth);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The card has no parent yet and cannot tell which surface it will sit on, so the anchor
        // is asked instead.
        const bool dark = SettingsPaint::prefersDarkSurfaces(anchor);
        auto* header = new QHBoxLayout();
        header->setContentsMargins(20, 20, 20, 14);
        header->setSpacing(10);
        header->addWidget(new Badge(systemImage, tint, card));
        auto* heading = new QLabel(AppLocalization::currentString(title), card);
        heading->setObjectName(QStringLiteral("settings-confirmation-title"));
        heading->setFont(interfaceFont(15, QFont::DemiBold));
        QPalette headingPalette = heading->palette();
        headingPalette.setColor(QPalette::WindowText, SettingsPaint::primaryLabel(dark, 0.92));
        heading->setPalette(headingPalette);
        header->addWidget(heading, 1);
        column->addLayout(header);
        column->addWidget(new CardDivider(card));
        auto* text = new QLabel(AppLocalization::currentString(message), card);
        text->setObjectName(QStringLiteral("settings-confirmation-message"));
        text->setFont(interfaceFont(13));
        text->setWordWrap(true);
        QPalette textPalette = text->palette();
        textPalette.setColor(QPalette::WindowText, SettingsPaint::secondaryLabel(dark));
        text->setPalette(textPalette);
        // The margins belong to the row, not to the label: the card's column lays a wrapping
        // label out at its full width and its own height for that width, margins or not.
        auto* messageRow = new QVBoxLayout();
        messageRow->setContentsMargins(20, 20, 20, 20);
        messageRow->addWidget(text);
        column->addLayout(messageRow);
        column->addWidget(new CardDivider(card));
        auto* buttons = new QHBoxLayout();
        buttons->setContentsMargins(20, 12, 20, 12);
        buttons->setSpacing(10);
        // The stretch takes the spare width and pushes the buttons to the trailing end, in the
        // order of the list.
        buttons->addStretch(1);
        for (QWidget* action : actions)
          buttons->addWidget(action);
        // Joining the card's layout re-parents the action buttons to the card, so they are
        // destroyed with it.
        column->addLayout(buttons);
        return card;
      }()) {}

namespace {
constexpr int kToastSymbolSide = 15;
constexpr int kToastSymbolGap = 8;
} // namespace

// An earlier toast of the same window is replaced rather than stacked. Its deletion is deferred,
// so the new one is raised above it. The window owns the result, and the pointer stays valid only
// until the timer fires or another toast is shown.
SettingsCenteredToast* SettingsCenteredToast::show(QWidget& anchor, const QString& text,
                                                   const QString& symbol,
                                                   const QColor& symbolColour) {
  QWidget* top = anchor.window();
  for (auto* old : top->findChildren<SettingsCenteredToast*>(Qt::FindDirectChildrenOnly))
    old->deleteLater();
  auto* toast = new SettingsCenteredToast(*top, text, symbol, symbolColour);
  // The static show of this class hides the inherited one, hence the qualified call.
  toast->QWidget::show();
  toast->raise();
  // With the toast as context, the timer call is dropped if the toast is destroyed earlier.
  QTimer::singleShot(kDurationMs, toast, &QObject::deleteLater);
  return toast;
}

SettingsCenteredToast::SettingsCenteredToast(QWidget& top, const QString& text,
                                             const QString& symbol, const QColor& symbolColour)
    : QWidget(&top), text_(text), symbol_(symbol), symbolColour_(symbolColour) {
  setObjectName(QStringLiteral("settings-centered-toast"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(text);
  const QFontMetricsF metrics(interfaceFont(13, QFont::Medium));
  const int symbolWidth = symbol.isEmpty() ? 0 : kToastSymbolSide + kToastSymbolGap;
  // The 36 is the 18-pixel inset on both sides that paintEvent uses again. Text 100.4 wide with a
  // symbol gives 101 + 36 + 23 = 160. The frame is computed once, so a later resize of the window
  // does not move the toast.
  const QSize size(int(std::ceil(metrics.horizontalAdvance(text))) + 36 + symbolWidth,
                   int(std::ceil(metrics.height())) + 20);
  QRect frame(QPoint(), size);
  frame.moveCenter(top.rect().center());
  setGeometry(frame);
}

void SettingsCenteredToast::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  // Half the height as radius gives fully round ends. Both fills are dark, so the white text suits
  // either mode.
  SettingsPaint::fillRounded(painter, QRectF(rect()), height() / 2.0,
                             dark ? QColor(40, 42, 50, 240) : QColor(30, 30, 34, 225));
  QRectF textArea = QRectF(rect()).adjusted(18, 0, -18, 0);
  if (!symbol_.isEmpty()) {
    const double mid = height() / 2.0;
    SettingsPaint::drawSymbol(
        painter, symbol_,
        QRectF(textArea.left(), mid - kToastSymbolSide / 2.0, kToastSymbolSide, kToastSymbolSide),
        symbolColour_);
    // The text gives up the room the constructor added for the symbol: in a toast 160 wide, 124
    // remain between the insets and 101 after the symbol and its gap.
    textArea.setLeft(textArea.left() + kToastSymbolSide + kToastSymbolGap);
  }
  painter.setFont(interfaceFont(13, QFont::Medium));
  painter.setPen(Qt::white);
  painter.drawText(textArea, Qt::AlignCenter, text_);
}

} // namespace olvu
