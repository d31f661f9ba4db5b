#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <memory>

namespace olvu {

class Clock;
class SearchPromptCycler;
class Timer;

// Draws the rotating placeholder: the message in the base colour and, through a moving
// band, in the sweep colour; repaints per frame only while the cycler moves something.
// Never takes the pointer, so the field under it keeps its clicks.
class SearchPromptView final : public QWidget {
  Q_OBJECT
public:
  SearchPromptView(Clock& clock, QWidget* parent = nullptr);
  ~SearchPromptView() override;

  SearchPromptCycler& cycler() { return *cycler_; }
  void setMessages(const QStringList& messages);
  void setColors(const QColor& base, const QColor& sweep);
  // Shown texts name the recent-applications key as the user set it, never a key that does
  // nothing: "⌥X" in a message is replaced by `shortcut`.
  void setRecentApplicationsShortcut(const QString& shortcut);
  // The message on show as it is drawn (translated, key replaced).
  QString displayedText() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void syncFrames();

  std::unique_ptr<SearchPromptCycler> cycler_;
  std::unique_ptr<Timer> frames_;
  QStringList messages_;
  QFont font_;
  QColor base_;
  QColor sweep_;
  QString recentApplicationsShortcut_;
};

} // namespace olvu
