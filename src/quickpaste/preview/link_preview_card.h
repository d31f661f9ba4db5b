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

// The link kind's content: an address bar (the host, and "在浏览器中打开" when the page is
// better served there) over a card of the page: icon, title, site, description, preview
// picture and the address in its parts. Nothing on the page runs; without a fetcher, or for
// a sign-in address, the card comes from the address alone.
class LinkPreviewCard : public QWidget {
  Q_OBJECT
public:
  explicit LinkPreviewCard(QWidget* parent = nullptr, LinkPageFetcher* fetcher = nullptr);

  // Shows the page of `url`; the same address again changes nothing.
  void showPage(const QUrl& url);
  void reset();

  const LinkPreviewRules::State& state() const { return state_; }
  bool isLoading() const { return loading_; }
  std::optional<QUrl> currentURL() const;
  bool showsOpenInBrowserButton() const;
  const std::optional<LinkPageSummary>& summary() const { return summary_; }

  std::function<void()> onStateChanged;
  std::function<void(const QUrl&)> onOpenInBrowser;

private:
  void render();

  LinkPageFetcher* fetcher_;
  std::optional<QUrl> preparedURL_;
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
};

} // namespace olvu
