/*
 * Shows a notification's web page in a window once the web host has answered as reachable, and
 * calls the completion when that window closes, or at once if the host cannot be reached. Control
 * runs from runNotification through reachabilityAnswered and showWindow to loadWindow and adjust;
 * windowWillClose ends the run. The notification, the completion and the pointers to the window
 * and its parts are shared between these steps and reset at each close, so the next run builds a
 * new window. releaseWebContent has to delete the windows before the profile their pages use.
 */
#include "pqui/PQPullNotificationWindow.h"

#include <QCoreApplication>
#include <QRegion>
#include <QWebEngineView>

#include "PQPullNotificationPage.h"
#include "pqcore/PQLog.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/localized_string.h"
#include "pqui/PQCheckbox.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQWindow.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "pquikit/path.h"
#include "pquikit/screen.h"
#include "pquikit/text.h"
#include "pquikit/workspace.h"

using pq::kit::Rect;
using pq::kit::View;

namespace {

constexpr double kCheckboxLeft = 12;
constexpr double kCheckboxHeight = 24;
constexpr double kCheckboxTitleGap = 8;  // between the box's picture and its title, as the box draws it
constexpr double kCornerRadius = 7;      // of the window's frame

// The widget's area less what lies outside the frame's rounded bottom corners.
QRegion with_rounded_bottom_corners(const QSize& size) {
  const int r = static_cast<int>(kCornerRadius);
  const int w = size.width(), h = size.height();
  QRegion region(0, 0, w, h);
  // For each bottom corner, the part of its r-by-r square outside a circle of radius r is cut
  // away. Widget coordinates run down from the top: at 300 by 200 with r 7, the right square
  // starts at (293, 193) and the box of its circle at (286, 186), 14 wide and high.
  for (const int x : {0, w - r}) {
    const int circleX = x == 0 ? 0 : w - 2 * r;
    region -= QRegion(x, h - r, r, r) - QRegion(circleX, h - 2 * r, 2 * r, 2 * r, QRegion::Ellipse);
  }
  return region;
}

// The content: the page over the whole of it, or over all but the strip at the bottom
// that holds the box.
class NotificationContentView final : public View {
 public:
  explicit NotificationContentView(const Rect& frame) : View(frame) {}

  void setWebView(QWebEngineView* webView) {
    webView_ = webView;
    layoutSubviews();
  }
  void setStrip(View* strip) {
    strip_ = strip;
    addSubview(strip);
    layoutSubviews();
  }

 protected:
  // Here y counts up from the bottom, so the strip sits at 0 and the page begins above it: with a
  // strip 30 high in a content of 200, the page gets y 30 and height 170. Runs after either
  // setter, so it must cope with a page or a strip that is not there yet.
  void layoutSubviews() override {
    const Rect b = bounds();
    const double stripHeight = strip_ ? PQPullNotificationWindow::kCheckboxStripHeight : 0;
    if (strip_) strip_->setFrame({0, 0, b.width, stripHeight});
    if (!webView_) return;
    placeChildWidget(webView_, {0, stripHeight, b.width, b.height - stripHeight});
    // Without the strip the page reaches the window's bottom edge and its corners.
    if (strip_) {
      // loadWindow sets the page before the strip, so the first layout has already masked it; that
      // mask would go on cutting the page's corners above the strip.
      webView_->clearMask();
    } else {
      webView_->setMask(with_rounded_bottom_corners(webView_->size()));
    }
  }

 private:
  QPointer<QWebEngineView> webView_;
  QPointer<View> strip_;
};

// The light strip: its bottom corners follow the frame's rounded ones.
PQSimpleColorView* make_checkbox_strip() {
  auto* strip = new PQSimpleColorView;
  strip->setAutoresizingMask(pq::kit::WidthSizable);
  strip->setDrawBlock([](PQSimpleColorView& view, pq::kit::Canvas& canvas, const Rect&) {
    const Rect b = view.bounds();
    // Drawn taller than the strip so that only the bottom corners show rounded.
    canvas.fill(pq::kit::Path::roundedRect({b.x, b.y, b.width, b.height + kCornerRadius}, kCornerRadius, kCornerRadius),
                pq_lightWindowBackgroundColor());
  });
  return strip;
}

PQCheckbox* make_checkbox() {
  auto* checkbox = new PQCheckbox;
  checkbox->setDarkMode(false);
  checkbox->setTitle(QString::fromStdString(pq::localized_string("Don't show this again")));
  checkbox->setState(0);
  const pq::kit::AttributedString title(checkbox->title(), checkbox->titleAttributes());
  const auto picture = pq::kit::ImageLibrary::named(checkbox->pictureName().toStdString());
  const double pictureWidth = picture ? picture->size().width : 0;
  // A picture 16 wide and a title measuring 100.3 give 16 + 8 + 101 + 2 = 127. Without a picture
  // its share is 0.
  const double width = pictureWidth + kCheckboxTitleGap + std::ceil(title.size().width) + 2;
  checkbox->setFrame({kCheckboxLeft, std::round((PQPullNotificationWindow::kCheckboxStripHeight - kCheckboxHeight) / 2),
                      width, kCheckboxHeight});
  return checkbox;
}

// The screen of the program's main window, else the primary one.
std::optional<Rect> notification_visible_frame() {
  if (pq::kit::Window* main = pq::kit::Window::mainWindow()) {
    if (auto screen = main->currentScreen()) return screen->visibleFrame();
  }
  const auto screens = pq::kit::Screen::screens();
  // With no screen at all the caller falls back to a frame of the default size at the origin.
  if (screens.empty()) return std::nullopt;
  return screens.front().visibleFrame();
}

bool logging() { return pq_diagnostic_logging.load(); }

PQPullNotificationWindow* sharedInstance = nullptr;

}  // namespace

void PQPullNotificationWindow::prepareApplication() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  PQPullNotificationPage::prepareProcess();
}

void PQPullNotificationWindow::releaseWebContent() {
  if (sharedInstance && sharedInstance->window_) {
    // close() leads to windowWillClose, which clears window_ and only schedules the deletion. This
    // guarded pointer still names the window, so it can be deleted right away, and it turns null
    // by itself if the window has already gone.
    QPointer<PQWindow> window = sharedInstance->window_;
    window->close();
    delete window;
  }
  // Windows closed earlier may still wait for their deletion, and their pages with them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Comes last: the pages deleted above still used the profile.
  PQPullNotificationPage::releaseProfile();
}

PQPullNotificationWindow& PQPullNotificationWindow::sharedWindow() {
  // Lives until the process ends.
  if (!sharedInstance) {
    sharedInstance = new PQPullNotificationWindow(PQSimpleReachabilityNotifier::create(pq_web_host()));
  }
  return *sharedInstance;
}

PQPullNotificationWindow::PQPullNotificationWindow(std::shared_ptr<PQSimpleReachabilityNotifier> notifier)
    : reachabilityNotifier_(std::move(notifier)) {}

PQPullNotificationWindow::~PQPullNotificationWindow() { delete window_; }

PQWindow* PQPullNotificationWindow::window() const { return window_; }
QWebEngineView* PQPullNotificationWindow::webView() const { return webView_; }
PQCheckbox* PQPullNotificationWindow::dontShowAgainCheckbox() const { return dontShowAgainCheckbox_; }

void PQPullNotificationWindow::runNotification(const PQPullNotification& notification, Completion completion) {
  // Without a notifier there is nobody to ask, so the run ends as it does for an unreachable host,
  // with the completion called and no window shown.
  if (!reachabilityNotifier_) {
    if (completion) completion();
    return;
  }
  // The answer may come after this object has gone. The weak pointer expires with alive_, so it is
  // tested before any member is touched.
  std::weak_ptr<int> alive = alive_;
  reachabilityNotifier_->hasConnection([this, alive, notification, completion = std::move(completion)](bool reachable) {
    if (alive.expired()) return;
    reachabilityAnswered(reachable, notification, completion);
  });
}

void PQPullNotificationWindow::reachabilityAnswered(bool reachable, const PQPullNotification& notification,
                                                    Completion completion) {
  if (!reachable) {
    if (logging()) pq_log(PQLogLevelDiagnostic, "web host not reachable; pull-notification not shown");
    if (completion) completion();
    return;
  }
  // Both are stored before the window is shown: loadWindow takes the size and the category from
  // the notification, and the closing needs the two of them.
  completionBlock_ = std::move(completion);
  notification_ = notification;
  showWindow();
}

void PQPullNotificationWindow::showWindow() {
  if (!window_) loadWindow();
  adjust();
  window_->makeKeyAndOrderFront();
}

void PQPullNotificationWindow::loadWindow() {
  const PQWindowSize size = notification_ ? notification_->windowSize() : PQWindowSize{};
  const Rect visible = notification_visible_frame().value_or(Rect(0, 0, kDefaultFrameWidth, kDefaultFrameHeight));
  auto* window = new PQWindow(frameForWindowSize(size, visible), pq::kit::kWindowStyleClosable);
  window->setTitle(QString::fromStdString(pq_localized_product_name()));
  auto* content = new NotificationContentView({});
  window->setContentView(content);

  auto* webView = new QWebEngineView(content);
  // The callbacks of the page and the window carry the window they were made for, so a late one
  // from a closed window is not taken for the current one. Being guarded, the pointer also turns
  // null when that window is deleted.
  QPointer<PQWindow> from = window;
  webView->setPage(new PQPullNotificationPage([this, from](const QUrl& url) { linkClicked(url, from); },
                                              loadTimeout_, webView));
  content->setWebView(webView);

  const auto category = notification_ ? notification_->category() : std::nullopt;
  PQCheckbox* checkbox = nullptr;
  // The box is offered only for a notification with a non-empty category; otherwise the page fills
  // the whole content.
  if (category && !category->empty()) {
    PQSimpleColorView* strip = make_checkbox_strip();
    checkbox = make_checkbox();
    strip->addSubview(checkbox);
    content->setStrip(strip);
  }

  connect(window, &pq::kit::Window::willClose, this, [this, from] {
    if (from == window_) windowWillClose();
  });
  window_ = window;
  webView_ = webView;
  dontShowAgainCheckbox_ = checkbox;
}

void PQPullNotificationWindow::adjust() {
  // Without a URL nothing is loaded, though showWindow still brings the window to the front.
  if (!webView_ || !notification_ || !notification_->URL()) return;
  // The profile keeps no cache, so the page always comes from the server.
  webView_->load(QUrl(QString::fromStdString(*notification_->URL()), QUrl::StrictMode));
}

void PQPullNotificationWindow::linkClicked(const QUrl& url, const QPointer<PQWindow>& from) {
  // Left on the next turn: the page is inside its navigation decision now.
  QMetaObject::invokeMethod(
      this,
      [this, url, from] {
        // The window may have closed, or another taken its place, before this turn came; the click
        // is then dropped and no browser is opened.
        if (!from || from != window_) return;
        pq::kit::Workspace::shared().openURL(url.toEncoded().toStdString());
        window_->close();
      },
      Qt::QueuedConnection);
}

// The box is read before the pointers are cleared, and dontShowAgain comes before didRun. The
// completion is called last, when all state is reset, so it can start the next notification from
// inside the call.
void PQPullNotificationWindow::windowWillClose() {
  if (notification_) {
    if (dontShowAgainCheckbox_ && dontShowAgainCheckbox_->state() == 1) notification_->dontShowAgain();
    notification_->didRun();
  }
  notification_.reset();
  // Not deleted at once, because this runs inside the window's own willClose signal.
  if (window_) window_->deleteLater();
  window_ = nullptr;
  webView_ = nullptr;
  dontShowAgainCheckbox_ = nullptr;
  Completion completion = std::move(completionBlock_);
  // What a moved-from function holds is not specified, so it is emptied explicitly; a later close
  // must not call it again.
  completionBlock_ = nullptr;
  if (completion) completion();
}
