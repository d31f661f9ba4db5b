#include "quickpaste/preview/link_preview_card.h"

#include "foundation/app_localization.h"
#include "quickpaste/preview/link_page_fetcher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace olvu {

namespace {

QLabel* makeLabel(QWidget* parent, int pixelSize, QFont::Weight weight, bool wrap) {
  auto* label = new QLabel(parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  label->setFont(font);
  label->setWordWrap(wrap);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

} // namespace

LinkPreviewCard::LinkPreviewCard(QWidget* parent, LinkPageFetcher* fetcher)
    : QWidget(parent), fetcher_(fetcher) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 8, 12, 12);
  column->setSpacing(8);
  auto* bar = new QHBoxLayout;
  host_ = makeLabel(this, 13, QFont::DemiBold, false);
  bar->addWidget(host_, 1);
  openButton_ =
      new QPushButton(AppLocalization::currentString(QStringLiteral("在浏览器中打开")), this);
  openButton_->setStyleSheet(QStringLiteral(
      "QPushButton { background: #3F70F9; color: white; border-radius: 6px; padding: 3px 10px; }"));
  connect(openButton_, &QPushButton::clicked, this, [this] {
    const std::optional<QUrl> url = currentURL();
    // Only web pages go to the browser: a link text may name any scheme.
    if (url && onOpenInBrowser && LinkPreviewRules::isWebAddress(*url)) onOpenInBrowser(*url);
  });
  bar->addWidget(openButton_);
  column->addLayout(bar);
  auto* titleRow = new QHBoxLayout;
  iconLabel_ = new QLabel(this);
  iconLabel_->setFixedSize(20, 20);
  titleRow->addWidget(iconLabel_);
  title_ = makeLabel(this, 17, QFont::DemiBold, true);
  titleRow->addWidget(title_, 1);
  column->addLayout(titleRow);
  site_ = makeLabel(this, 12, QFont::Normal, false);
  column->addWidget(site_);
  description_ = makeLabel(this, 13, QFont::Normal, true);
  column->addWidget(description_);
  picture_ = new QLabel(this);
  picture_->setAlignment(Qt::AlignCenter);
  column->addWidget(picture_, 1);
  address_ = makeLabel(this, 11, QFont::Normal, true);
  column->addWidget(address_);
  status_ = makeLabel(this, 13, QFont::Normal, true);
  status_->setAlignment(Qt::AlignCenter);
  column->addWidget(status_);

  if (fetcher_) {
    connect(fetcher_, &LinkPageFetcher::redirected, this, [this](const QUrl& url) {
      state_.currentURL = url;
      if (LinkPreviewRules::isSignInAddress(url)) loading_ = false;
      render();
    });
    connect(fetcher_, &LinkPageFetcher::pageReady, this,
            [this](const LinkPageSummary& summary, bool suggestsBrowser) {
              summary_ = summary;
              loading_ = false;
              state_.suggestsOpenInBrowser = state_.suggestsOpenInBrowser || suggestsBrowser;
              render();
            });
    connect(fetcher_, &LinkPageFetcher::failed, this,
            [this](const QString& message, bool suggestsBrowser) {
              loading_ = false;
              state_.errorMessage = message;
              state_.suggestsOpenInBrowser = suggestsBrowser;
              render();
            });
    connect(fetcher_, &LinkPageFetcher::iconReady, this, [this](const QImage& icon) {
      icon_ = icon;
      render();
    });
    connect(fetcher_, &LinkPageFetcher::imageReady, this, [this](const QImage& image) {
      image_ = image;
      render();
    });
  }
  render();
}

std::optional<QUrl> LinkPreviewCard::currentURL() const {
  return state_.currentURL ? state_.currentURL : preparedURL_;
}

bool LinkPreviewCard::showsOpenInBrowserButton() const {
  return preparedURL_ && LinkPreviewRules::shouldShowOpenInBrowserButton(state_, *preparedURL_);
}

void LinkPreviewCard::reset() {
  if (fetcher_) fetcher_->cancel();
  preparedURL_.reset();
  state_ = {};
  loading_ = false;
  summary_.reset();
  icon_ = {};
  image_ = {};
  render();
}

void LinkPreviewCard::showPage(const QUrl& url) {
  if (preparedURL_ == url) return;
  reset();
  preparedURL_ = url;
  state_.currentURL = url;
  loading_ = fetcher_ && LinkPreviewRules::mayFetch(url);
  if (loading_) fetcher_->fetch(url);
  render();
}

void LinkPreviewCard::render() {
  const QUrl url = currentURL().value_or(QUrl());
  host_->setText(preparedURL_ ? LinkPreviewRules::domainText(state_, *preparedURL_) : QString());
  openButton_->setVisible(showsOpenInBrowserButton());
  iconLabel_->setPixmap(icon_.isNull()
                            ? QPixmap()
                            : QPixmap::fromImage(icon_.scaled(20, 20, Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation)));
  title_->setText(summary_ && !summary_->title.isEmpty() ? summary_->title : url.host());
  site_->setText(summary_ ? summary_->siteName : QString());
  description_->setText(summary_ ? summary_->description : QString());
  picture_->setPixmap(image_.isNull()
                          ? QPixmap()
                          : QPixmap::fromImage(image_.scaled(320, 180, Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation)));
  QStringList parts{url.scheme(), url.host()};
  if (!url.path().isEmpty()) parts.append(url.path());
  if (url.hasQuery()) parts.append(QLatin1Char('?') + url.query());
  address_->setText(parts.join(QStringLiteral(" · ")));
  if (loading_)
    status_->setText(AppLocalization::currentString(QStringLiteral("正在加载…")));
  else if (state_.errorMessage)
    status_->setText(AppLocalization::currentString(QStringLiteral("页面加载失败")) +
                     QLatin1Char('\n') + *state_.errorMessage);
  else
    status_->clear();
  if (onStateChanged) onStateChanged();
}

} // namespace olvu
