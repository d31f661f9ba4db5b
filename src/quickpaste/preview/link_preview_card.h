#pragma once

#include "quickpaste/preview/link_page_summary.h"
#include "quickpaste/preview/link_preview_rules.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace olvu {

class LinkPageFetcher;
class SelectablePreviewTextView;

// The link kind's content: an address bar (the host, and "在浏览器中打开" when the page is
// better served there and is a web address) over a card of the page: icon, title, site,
// description, preview picture and the address in its parts. Nothing on the page runs;
// without a fetcher, or for a sign-in address, the card comes from the address alone. A
// failed load shows the fallback instead: the failure, its message and the item's text.
class LinkPreviewCard : public QWidget {
  Q_OBJECT
public:
  explicit LinkPreviewCard(QWidget* parent = nullptr, LinkPageFetcher* fetcher = nullptr);

  // Shows the page of `url`; the same address again changes nothing. `text` is the item's
  // own text, shown by the fallback.
  void showPage(const QUrl& url, const QString& text = {});
  void reset();

  const LinkPreviewRules::State& state() const { return state_; }
  bool isLoading() const { return loading_; }
  std::optional<QUrl> currentURL() const;
  bool showsOpenInBrowserButton() const;
  const std::optional<LinkPageSummary>& summary() const { return summary_; }
  // The status line ("加载中") and the fallback's parts, as shown.
  QString statusText() const;
  bool showsFallback() const;
  QString fallbackMessage() const;
  SelectablePreviewTextView* fallbackTextView() const { return fallbackText_; }

  std::function<void()> onStateChanged;
  std::function<void(const QUrl&)> onOpenInBrowser;

private:
  QWidget* makeFallback();
  // Renders what the page fetcher brings as it comes.
  void followFetcher();
  void render();

  LinkPageFetcher* fetcher_;
  std::optional<QUrl> preparedURL_;
  QString text_;
  LinkPreviewRules::State state_;
  bool loading_ = false;
  std::optional<LinkPageSummary> summary_;
  QImage icon_;
  QImage image_;
  QLabel* host_;
  QPushButton* openButton_;
  QLabel* iconLabel_;
  QLabel* title_;
  QLabel* site_;
  QLabel* description_;
  QLabel* picture_;
  QLabel* address_;
  QLabel* status_;
  QWidget* fallback_;
  QLabel* fallbackMessage_;
  SelectablePreviewTextView* fallbackText_;
};

} // namespace olvu
