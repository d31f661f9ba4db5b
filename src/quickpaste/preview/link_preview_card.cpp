/*
 * Shows a link as a card and keeps it in step with a page fetch. showPage() resets the card,
 * records the address and starts the fetch when the rules allow it; the fetcher's signals then
 * store what arrived in the card's fields. Each of these changes ends in render(), which rewrites
 * the widgets from the fields, so icon, picture and page text may come in any order. The
 * constructor makes all the widgets before the first render(), which uses them without null
 * checks.
 */
#include "quickpaste/preview/link_preview_card.h"

#include "foundation/app_localization.h"
#include "quickpaste/preview/link_page_fetcher.h"
#include "quickpaste/preview/selectable_preview_text_view.h"
#include "ui/symbol_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace olvu {

namespace {

// A given text is a localization key. Labels made without one start empty and are filled later by
// render() or left to their owner.
QLabel* makeLabel(QWidget* parent, int pixelSize, QFont::Weight weight, bool wrap,
                  const QString& text = {}) {
  auto* label = new QLabel(text.isEmpty() ? text : AppLocalization::currentString(text), parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  label->setFont(font);
  label->setWordWrap(wrap);
  // Titles and descriptions come from the fetched page. Without this, QLabel would guess the
  // format and render markup found in them.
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
  openButton_->setObjectName(QStringLiteral("openInBrowser"));
  openButton_->setStyleSheet(QStringLiteral(
      "QPushButton { background: #3F70F9; color: white; border-radius: 6px; padding: 3px 10px; }"));
  connect(openButton_, &QPushButton::clicked, this, [this] {
    // Read at the click, not when connecting, so after a redirect the button opens the address
    // reached instead of the one copied.
    const std::optional<QUrl> url = currentURL();
    // Only web pages go to the browser: a stored link may name any scheme.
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
  status_ = makeLabel(this, 12, QFont::Medium, true);
  status_->setAlignment(Qt::AlignCenter);
  column->addWidget(status_);
  fallback_ = makeFallback();
  column->addWidget(fallback_, 1);

  if (fetcher_) followFetcher();
  render();
}

// In the page's place when it failed to load: what went wrong and the item's own text.
QWidget* LinkPreviewCard::makeFallback() {
  auto* fallback = new QWidget(this);
  auto* fallbackColumn = new QVBoxLayout(fallback);
  fallbackColumn->setContentsMargins(2, 4, 2, 0);
  fallbackColumn->setSpacing(10);
  auto* fallbackTitleRow = new QHBoxLayout;
  fallbackTitleRow->setSpacing(6);
  auto* warning = new QLabel(fallback);
  warning->setPixmap(SymbolIcon::pixmap(QStringLiteral("exclamationmark.triangle.fill"),
                                        QSize(12, 12), QColor::fromRgbF(1, 0.58f, 0, 0.9f),
                                        warning->devicePixelRatioF()));
  fallbackTitleRow->addWidget(warning);
  fallbackTitleRow->addWidget(
      makeLabel(fallback, 13, QFont::DemiBold, false, QStringLiteral("网页预览加载失败")));
  fallbackTitleRow->addStretch(1);
  fallbackColumn->addLayout(fallbackTitleRow);
  fallbackMessage_ = makeLabel(fallback, 12, QFont::Medium, true);
  // Caps the message at two lines of the font makeLabel() has just set: with a line spacing of 17
  // the label grows to 34 pixels at most.
  fallbackMessage_->setMaximumHeight(2 * fallbackMessage_->fontMetrics().lineSpacing());
  fallbackColumn->addWidget(fallbackMessage_);
  fallbackText_ = new SelectablePreviewTextView(fallback);
  fallbackColumn->addWidget(fallbackText_, 1);
  return fallback;
}

// The signals carry nothing that ties a result to a showPage() call, so whatever arrives is taken
// as belonging to the address now shown. reset() therefore has to cancel the old fetch before
// another starts.
void LinkPreviewCard::followFetcher() {
  connect(fetcher_, &LinkPageFetcher::redirected, this, [this](const QUrl& url, bool followed) {
    state_.currentURL = url;
    if (!followed) {
      // Left to the browser: the card offers it.
      loading_ = false;
      state_.suggestsOpenInBrowser = true;
    }
    render();
  });
  connect(fetcher_, &LinkPageFetcher::pageReady, this,
          [this](const LinkPageSummary& summary, bool suggestsBrowser) {
            summary_ = summary;
            loading_ = false;
            // Keeps a suggestion already made by a redirect that was not followed; a plain
            // assignment would withdraw it.
            state_.suggestsOpenInBrowser = state_.suggestsOpenInBrowser || suggestsBrowser;
            render();
          });
  connect(fetcher_, &LinkPageFetcher::failed, this,
          [this](const QString& message, bool suggestsBrowser) {
            loading_ = false;
            // Once set, the message keeps the fallback on screen until reset() clears the state.
            state_.errorMessage = message;
            // Overwriting an earlier suggestion with false costs nothing here: the error message
            // alone makes shouldShowOpenInBrowserButton() answer true.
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

// The address reached by redirects wins over the one passed to showPage(). After reset() both are
// empty and so is the result.
std::optional<QUrl> LinkPreviewCard::currentURL() const {
  return state_.currentURL ? state_.currentURL : preparedURL_;
}

bool LinkPreviewCard::showsOpenInBrowserButton() const {
  // The button opens only web addresses, so it is not offered for any other.
  const std::optional<QUrl> url = currentURL();
  return preparedURL_ && url && LinkPreviewRules::isWebAddress(*url) &&
         LinkPreviewRules::shouldShowOpenInBrowserButton(state_, *preparedURL_);
}

QString LinkPreviewCard::statusText() const {
  return status_->text();
}

// isHidden() reports the flag render() set on the fallback itself. isVisible() would also be false
// whenever the card or a parent is not on screen.
bool LinkPreviewCard::showsFallback() const {
  return !fallback_->isHidden();
}

QString LinkPreviewCard::fallbackMessage() const {
  return fallbackMessage_->text();
}

void LinkPreviewCard::reset() {
  // Cancelled before the fields are cleared, so that anything a handler still writes during the
  // call is wiped below.
  if (fetcher_) fetcher_->cancel();
  preparedURL_.reset();
  text_.clear();
  state_ = {};
  loading_ = false;
  summary_.reset();
  icon_ = {};
  image_ = {};
  render();
}

void LinkPreviewCard::showPage(const QUrl& url, const QString& text) {
  // An empty preparedURL_ equals no address, so the same link loads again after reset(). While it
  // is set, an identical call returns without even running onStateChanged.
  if (preparedURL_ == url && text_ == text) return;
  // Only the item's text differs: the page, or the fetch still under way, is kept and just the
  // widgets are refreshed.
  if (preparedURL_ == url) {
    text_ = text;
    return render();
  }
  // Must come before the assignments below, since it clears those same fields. It also renders, so
  // onStateChanged first sees an empty card and then the new one.
  reset();
  preparedURL_ = url;
  text_ = text;
  state_.currentURL = url;
  // Set before fetch() is called: if the fetcher reported a failure within that call, setting it
  // afterwards would leave the card loading for good.
  loading_ = fetcher_ && LinkPreviewRules::mayFetch(url);
  if (loading_) fetcher_->fetch(url);
  render();
}

// Safe to repeat at any time, as it derives everything from the fields and changes none of them.
void LinkPreviewCard::render() {
  const QUrl url = currentURL().value_or(QUrl());
  host_->setText(preparedURL_ ? LinkPreviewRules::domainText(state_, *preparedURL_) : QString());
  openButton_->setVisible(showsOpenInBrowserButton());
  // Fits the icon into 20×20 without distortion: a 64×32 icon becomes 20×10. A null image clears
  // the one of the previous page.
  iconLabel_->setPixmap(icon_.isNull()
                            ? QPixmap()
                            : QPixmap::fromImage(icon_.scaled(20, 20, Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation)));
  // The host stands in until a summary arrives, and also when the page has no title.
  title_->setText(summary_ && !summary_->title.isEmpty() ? summary_->title : url.host());
  site_->setText(summary_ ? summary_->siteName : QString());
  description_->setText(summary_ ? summary_->description : QString());
  // Fits the picture into 320×180, enlarging small ones too: 1200×630 is limited by its width and
  // becomes 320×168.
  picture_->setPixmap(image_.isNull()
                          ? QPixmap()
                          : QPixmap::fromImage(image_.scaled(320, 180, Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation)));
  // Scheme https, host example.com, path /a and query b=1 give "https · example.com · /a · ?b=1".
  // An empty path or a missing query adds no separator.
  QStringList parts{url.scheme(), url.host()};
  if (!url.path().isEmpty()) parts.append(url.path());
  if (url.hasQuery()) parts.append(QLatin1Char('?') + url.query());
  address_->setText(parts.join(QStringLiteral(" · ")));
  status_->setText(loading_ ? AppLocalization::currentString(QStringLiteral("加载中")) : QString());
  status_->setVisible(loading_);
  // A failure replaces the page with the fallback.
  const bool failed = state_.errorMessage.has_value();
  // The host line and the browser button are not in this list, so they remain usable above the
  // fallback.
  for (QWidget* part : {static_cast<QWidget*>(iconLabel_), static_cast<QWidget*>(title_),
                        static_cast<QWidget*>(site_), static_cast<QWidget*>(description_),
                        static_cast<QWidget*>(picture_), static_cast<QWidget*>(address_)})
    part->setVisible(!failed);
  fallback_->setVisible(failed);
  fallbackMessage_->setText(failed ? *state_.errorMessage : QString());
  if (failed) fallbackText_->showText(QUuid(), text_, std::nullopt, 16);
  // Runs last so that a listener asking statusText() or showsFallback() gets the new values. A
  // listener must not call reset() from here, which would enter render() again without end.
  if (onStateChanged) onStateChanged();
}

} // namespace olvu
