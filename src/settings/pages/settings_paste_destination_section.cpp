/*
 * Lays out the paste-mode card: a header, two selectable rows and a fixed row about dragging, with
 * dividers between them. The selected mode and the permission are read once, in the constructor,
 * where pasteDestinationShowsPermissionRequest decides whether the first row also gets a request
 * button. Clicks leave through the two callbacks, and nothing is stored in the settings here. The
 * rows paint their own radio mark into a left margin kept free for it, and the drag row uses the
 * same margin so that the three text columns line up.
 */
#include "settings/pages/settings_paste_destination_section.h"

#include "settings/pages/settings_tone_label.h"
#include "settings/shell/settings_linear_layout.h"
#include "settings/shell/settings_page_containers.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "ui/interface_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace olvu {
namespace {

// The texts of the rows start at 16 + 17 + 12 = 45 pixels: the outer margin, the mark and the gap.
// Both option rows and the drag row compute their left margin this way, while paintEvent repeats
// the 16 for the mark.
constexpr int kRadioSize = 17;
constexpr int kRadioGap = 12;

// The title over its wrapping description, in the option rows' type.
QVBoxLayout* textStack(QWidget& owner, const QString& title, const QString& description,
                       QLabel** titleOut, QLabel** descriptionOut) {
  // The labels become children of `owner`, but the layout is returned without a parent, so the
  // caller has to add it to a layout of its own.
  auto* stack = new QVBoxLayout();
  stack->setSpacing(4);
  auto* t = new SettingsToneLabel(title, SettingsToneLabel::Tone::Primary, 0.9, &owner);
  t->setFont(interfaceFont(13, QFont::Medium));
  // Mouse events pass the labels by and reach the owner, so a press on the text counts as a press
  // on the row.
  t->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* d = new SettingsToneLabel(description, SettingsToneLabel::Tone::Secondary, 1.0, &owner);
  d->setFont(interfaceFont(12));
  d->setWordWrap(true);
  d->setAttribute(Qt::WA_TransparentForMouseEvents);
  stack->addWidget(t);
  stack->addWidget(d);
  *titleOut = t;
  *descriptionOut = d;
  return stack;
}

// The request button: a warning mark and the title on a faint rounded plate.
class PermissionButton final : public QPushButton {
public:
  PermissionButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
    setFont(interfaceFont(12, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setFlat(true);
  }
  // The width is padding, mark, gap, text and padding. A text 80 pixels wide gives 10 + 12 + 6 +
  // 80 + 10 = 118. paintEvent uses the same numbers, so the two must change together or the title
  // is cut off or off balance.
  QSize sizeHint() const override {
    const QFontMetrics m(font());
    return {10 + 12 + 6 + m.horizontalAdvance(text()) + 10, 6 + m.height() + 6};
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
    const QColor secondary = SettingsPaint::secondaryLabel(dark);
    // The half-pixel inset keeps the outline from being cut at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    SettingsPaint::fillRounded(p, r, 6, SettingsStyle::withOpacity(secondary, 0.1));
    SettingsPaint::strokeRounded(p, r, 6, SettingsStyle::withOpacity(secondary, 0.12));
    // Centred vertically: at a height of 27 the 12-pixel mark starts at 7.5.
    const QRectF mark(10, (height() - 12) / 2.0, 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 149, 0));
    p.drawEllipse(mark);
    // The exclamation mark is a short line with a point below it. The round cap is what makes the
    // point a round dot.
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(mark.center().x(), mark.top() + 3),
               QPointF(mark.center().x(), mark.top() + 7));
    p.drawPoint(QPointF(mark.center().x(), mark.top() + 9.2));
    p.setPen(SettingsPaint::primaryLabel(dark, 0.88));
    p.setFont(font());
    // The text starts at 22 + 6 = 28, the same offset that sizeHint reserves. The rectangle
    // reaches beyond the right edge, which does not move left-aligned text.
    p.drawText(QRectF(mark.right() + 6, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
  }
};

} // namespace

// The strings are matched to the struct's fields by position. All of them are QStrings, so two in
// the wrong order would still compile and show under the wrong heading. They are returned without
// a language lookup.
SettingsPasteDestinationTexts settingsPasteDestinationSourceTexts() {
  return {
      QStringLiteral("粘贴方式"),
      QStringLiteral("双击/回车后粘贴到应用中"),
      QStringLiteral("选中条目后，按回车或双击条目，可将内容粘贴到光标处。"),
      QStringLiteral("拖拽内容到应用中"),
      QStringLiteral("可使用鼠标左键直接拖动快捷粘贴窗口中的剪贴板条目到目标位置。"),
      QStringLiteral("复制到剪贴板"),
      QStringLiteral("将选定的项目复制到系统剪贴板，以便稍后手动粘贴。"),
      QStringLiteral("启用无障碍访问"),
  };
}

// With Clipboard selected the answer is false whatever the permission, since the user then pastes
// by hand. ActiveApplication without the permission is the one case that gives true.
bool pasteDestinationShowsPermissionRequest(PasteDestinationMode selected, bool mayPostKeys) {
  return selected == PasteDestinationMode::ActiveApplication && !mayPostKeys;
}

SettingsPasteDestinationOptionRow::SettingsPasteDestinationOptionRow(const QString& title,
                                                                     const QString& description,
                                                                     QWidget* parent)
    : QAbstractButton(parent) {
  // The checked state is the row's record of being selected; paintEvent reads it to choose the
  // mark.
  setCheckable(true);
  setText(title);
  setAccessibleName(title);
  setAccessibleDescription(description);
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(46);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16 + kRadioSize + kRadioGap, 10, 16, 10);
  row->setSpacing(12);
  row->addLayout(textStack(*this, title, description, &title_, &description_), 1);
  // An empty slot to the right of the texts. Its layout has to exist from the start, because the
  // section adds the request button through trailingSlot()->layout().
  trailing_ = new QWidget(this);
  auto* slot = new QHBoxLayout(trailing_);
  slot->setContentsMargins(0, 0, 0, 0);
  row->addWidget(trailing_, 0, Qt::AlignVCenter);
}

// setChecked does not emit clicked, so setting the initial selection does not call onSelectMode.
void SettingsPasteDestinationOptionRow::setSelected(bool selected) {
  setChecked(selected);
  update();
}

// Draws just the radio mark; the texts are child labels that paint themselves. The mark is 17 - 2
// = 15 pixels wide and starts at x = 17, leaving a pixel around it for the ring's stroke. With the
// title's centre at y = 18 its top is 18 - 8.5 + 1 = 10.5 and its bottom 25.5, so it is centred on
// the title.
void SettingsPasteDestinationOptionRow::paintEvent(QPaintEvent*) {
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The mark sits beside the title, however tall the description makes the row.
  const QRectF mark(16 + 1, title_->geometry().center().y() - kRadioSize / 2.0 + 1, kRadioSize - 2,
                    kRadioSize - 2);
  if (isChecked()) {
    p.setPen(QPen(SettingsStyle::accentColor(), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark);
    p.setPen(Qt::NoPen);
    p.setBrush(SettingsStyle::accentColor());
    // The inner dot is 15 - 2 * 3.5 = 8 pixels across.
    p.drawEllipse(mark.adjusted(3.5, 3.5, -3.5, -3.5));
  } else {
    p.setPen(QPen(SettingsStyle::withOpacity(SettingsPaint::secondaryLabel(dark), 0.45), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark);
  }
}

// Adds the rows in the order they appear. Both options compare against the same selectedMode, so
// at most one starts out selected.
SettingsPasteDestinationSection::SettingsPasteDestinationSection(
    const SettingsPasteDestinationTexts& texts, PasteDestinationMode selectedMode,
    bool hasPasteAutomationPermission, std::function<void(PasteDestinationMode)> onSelectMode,
    std::function<void(std::optional<QRect>)> onRequestPermission, QWidget* parent)
    : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* section = new SettingsLinearSection(this);
  outer->addWidget(section);

  auto* header =
      new SettingsToneLabel(texts.sectionTitle, SettingsToneLabel::Tone::Primary, 0.9, section);
  header->setObjectName(QStringLiteral("paste-destination-header"));
  header->setFont(interfaceFont(13, QFont::DemiBold));
  header->setContentsMargins(16, 13, 16, 8);
  section->addWidget(header);
  section->addWidget(new SettingsLinearDivider(section));

  active_ = new SettingsPasteDestinationOptionRow(texts.activeApplicationTitle,
                                                  texts.activeApplicationDescription, section);
  active_->setSelected(selectedMode == PasteDestinationMode::ActiveApplication);
  connect(active_, &QAbstractButton::clicked, this,
          [onSelectMode] { onSelectMode(PasteDestinationMode::ActiveApplication); });
  // When no request is due, no button is created and permission_ is left untouched.
  if (pasteDestinationShowsPermissionRequest(selectedMode, hasPasteAutomationPermission)) {
    // The button lies inside the row, which is itself a button. It takes its own presses, so
    // asking for the permission does not also count as choosing the mode.
    auto* button = new PermissionButton(texts.permissionActionTitle, active_->trailingSlot());
    active_->trailingSlot()->layout()->addWidget(button);
    permission_ = button;
    // Where the button is on screen, for the guide's card to start from.
    new SettingsScreenFrameReader(*button, [this](const QRect& frame) { frame_ = frame; });
    // frame_ is read through `this` at the click, so the callback gets the frame reported last and
    // not the one known when the connection was made.
    connect(button, &QPushButton::clicked, this,
            [this, onRequestPermission] { onRequestPermission(frame_); });
  }
  section->addWidget(active_);
  section->addWidget(new SettingsLinearDivider(section));

  clipboard_ = new SettingsPasteDestinationOptionRow(texts.clipboardTitle,
                                                     texts.clipboardDescription, section);
  clipboard_->setSelected(selectedMode == PasteDestinationMode::Clipboard);
  connect(clipboard_, &QAbstractButton::clicked, this,
          [onSelectMode] { onSelectMode(PasteDestinationMode::Clipboard); });
  section->addWidget(clipboard_);
  section->addWidget(new SettingsLinearDivider(section));

  // The fixed drag row: texts in line with the options' texts, nothing to choose.
  auto* drag = new QWidget(section);
  drag->setObjectName(QStringLiteral("paste-destination-drag-row"));
  drag->setMinimumHeight(46);
  // A plain widget has no text for assistive tools to read, so the name and description are set by
  // hand.
  drag->setAccessibleName(texts.dragAndDropTitle);
  drag->setAccessibleDescription(texts.dragAndDropDescription);
  auto* dragLayout = new QHBoxLayout(drag);
  dragLayout->setContentsMargins(16 + kRadioSize + kRadioGap, 10, 16, 10);
  // textStack writes through both pointers without testing them, so they are needed even though
  // the labels are not used again here.
  QLabel* dragTitle = nullptr;
  QLabel* dragDescription = nullptr;
  dragLayout->addLayout(textStack(*drag, texts.dragAndDropTitle, texts.dragAndDropDescription,
                                  &dragTitle, &dragDescription));
  section->addWidget(drag);
}

} // namespace olvu
