#pragma once

#include <QLocale>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;

namespace olvu {

class PreviewSyntaxHighlightSwitch;

// The preview's footer: the item's metadata lines at the leading edge and, for text in a
// detected language, the syntax-highlighting switch at the trailing one. Its height is set by
// the lines alone (82 points with a file path, else 56, more only when the lines need it), so
// the switch coming and going with edit mode never moves the text above. GUI thread.
class PreviewMetadataFooter final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kHeight = 56;
  static constexpr int kHeightWithPath = 82;

  explicit PreviewMetadataFooter(QWidget* parent = nullptr);

  // Empty `lines` hide the footer.
  void setLines(const QStringList& lines, bool hasPathLine);
  QString text() const;
  // The switch, shown only where it applies, in the given state (set without animation).
  void setHighlightToggle(bool shown, bool on);
  bool showsHighlightToggle() const;
  PreviewSyntaxHighlightSwitch* highlightSwitch() const { return switch_; }
  void setDark(bool dark);
  void setLocale(const QLocale& locale);

  // The user flipped the switch.
  std::function<void(bool on)> onHighlightToggled;

private:
  void applyHeight();
  void describeSwitch();

  QLabel* lines_;
  QWidget* toggleRow_;
  QLabel* toggleTitle_;
  PreviewSyntaxHighlightSwitch* switch_;
  QLocale locale_;
  bool hasPathLine_ = false;
};

} // namespace olvu
