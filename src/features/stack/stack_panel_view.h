#pragma once

#include "features/stack/stack_list_view.h"
#include "ui/glass_render_context.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace olvu {

class StackPanelCommands;

// A small round-cornered button drawn as a named symbol (the header's close button, the
// footer's clear-all button).
class StackPanelSymbolButton final : public QAbstractButton {
  Q_OBJECT
public:
  StackPanelSymbolButton(QString symbol, int size, int glyphSize, bool bed,
                         QWidget* parent = nullptr);
  void setGlyphColor(const QColor& color, const QColor& disabled);
  void setDarkChrome(bool dark) { dark_ = dark; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString symbol_;
  int glyphSize_ = 0;
  bool bed_ = false;
  bool dark_ = false;
  QColor color_;
  QColor disabledColor_;
};

// The stack panel's card: glass under a header (title, count, close), the list and a footer
// (key hint, clear-all). The header and a strip along the top move the window.
class StackPanelView final : public QWidget {
  Q_OBJECT
public:
  struct Appearance {
    QuickPastePanelChromeAppearance chrome = QuickPastePanelChromeAppearance::manual({});
    // The palette's panel opacity, 0...100.
    double panelOpacity = 0;
    GlassRenderContext glass;
  };

  static constexpr int kCornerRadius = 10;
  static constexpr int kPadding = 16;
  static constexpr int kTopDragStrip = 16;
  // The footer's key hint in `width`: 11 points, down to 9 where a language's words are
  // longer, elided only beyond that.
  static QFont footerHintFont(const QFont& base, const QString& hint, int width);
  // The width the footer leaves its hint beside the clear-all button.
  int footerHintWidth() const;

  StackPanelView(StackPanelCommands& commands, StackListView::ThumbnailSource thumbnails,
                 Clock& clock, QWidget* parent = nullptr);

  void setAppearance(const Appearance& appearance);
  const Appearance& appearance() const { return appearance_; }
  StackListView* list() const { return list_; }
  StackPanelSymbolButton* clearAllButton() const { return clearAll_; }
  StackPanelSymbolButton* closeButton() const { return close_; }
  HoverHint* clearAllHint() const { return clearAllHint_; }
  QString counterText() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void refreshCounter();
  QRect headerRect() const;
  QRect footerRect() const;

  StackPanelCommands& commands_;
  Appearance appearance_;
  StackListView* list_ = nullptr;
  StackPanelSymbolButton* close_ = nullptr;
  StackPanelSymbolButton* clearAll_ = nullptr;
  HoverHint* clearAllHint_ = nullptr;
};

} // namespace olvu
