/*
 * A window that draws its own title bar: a frame view is the root, and the content view and the
 * close and minimize buttons are its children. Setting the content creates the frame view on first
 * use, lays out the buttons and fits the content below the bar. Changes of key or main status and
 * of the title repaint the frame. Closing asks the delegate first and then the window itself, and
 * Enter, Return and Escape are offered to the delegate before normal key handling.
 */
#include "pqui/PQWindow.h"

#include <QKeyEvent>

using pq::kit::Rect;
using pq::kit::Size;
using pq::kit::View;
using pq::kit::Window;

namespace {

constexpr double kButtonLeft = 9;
constexpr double kButtonTop = 11;
constexpr double kButtonGap = 8;

// The key's first character as the desktop's keyboard gives it: Enter 3, Return 13,
// Escape 27; 0 for a key without one.
char16_t first_character(const QKeyEvent& event) {
  // Answered from the key code, so these three don't depend on the text the event carries; Enter
  // and Return stay distinct.
  switch (event.key()) {
    case Qt::Key_Enter:
      return 3;
    case Qt::Key_Return:
      return 13;
    case Qt::Key_Escape:
      return 27;
    default:
      return event.text().isEmpty() ? 0 : event.text().front().unicode();
  }
}

}  // namespace

// The titled style bit is removed because the frame view supplies the title bar.
PQWindow::PQWindow(const Rect& contentRect, unsigned styleMask)
    : Window(contentRect, styleMask & ~pq::kit::kWindowStyleTitled) {
  for (auto signal : {&Window::didBecomeKey, &Window::didResignKey, &Window::didBecomeMain, &Window::didResignMain}) {
    connect(this, signal, this, &PQWindow::keyOrMainWindowChanged);
  }
  connect(this, &QWidget::windowTitleChanged, this, [this] {
    if (frameView_) frameView_->setNeedsDisplay();
  });
  placeholder_ = new View;
  setContentView(placeholder_);
}

void PQWindow::keyOrMainWindowChanged() {
  if (closeButton_) closeButton_->adjustState();
  if (minimizeButton_) minimizeButton_->adjustState();
  if (frameView_) frameView_->setNeedsDisplay();
}

void PQWindow::setContentView(View* view) {
  // The frame view is tested too, because on the first call a null view would equal the empty
  // content pointer and nothing would be built.
  if (view == actualContentView_ && frameView_) return;
  const Rect frame = this->frame().withOrigin({0, 0});
  if (!frameView_) {
    frameView_ = new PQWindowFrameView(frame);
    setRootView(frameView_);
  }
  // The previous content is only detached, not deleted here; the placeholder below is the
  // exception, as the window made it.
  if (actualContentView_) actualContentView_->removeFromSuperview();
  if (placeholder_ && actualContentView_ == placeholder_) {
    delete placeholder_;
    placeholder_ = nullptr;
  }
  setupWindowButtons();
  actualContentView_ = view;
  if (!view) return;
  view->setFrame(PQWindowFrameView::contentRectForFrameRect(frame, frameView_->hasZeroFrame()));
  view->setAutoresizingMask(pq::kit::WidthSizable | pq::kit::HeightSizable);
  frameView_->addSubview(view);
}

void PQWindow::setContentSize(Size size) {
  // Without content the title bar is what the frame adds, not the whole frame view.
  Size extra{0, frameView_->hasZeroFrame() ? 0 : PQWindowFrameView::pqNormalWindowTitleBarHeight()};
  if (actualContentView_) {
    // The frame's share is measured from the current layout: a frame view of 400 by 322 around
    // content of 400 by 300 adds 0 by 22, so a request for 500 by 200 sets 500 by 222.
    extra = {frameView_->bounds().width - actualContentView_->bounds().width,
             frameView_->bounds().height - actualContentView_->bounds().height};
  }
  Window::setContentSize({size.width + extra.width, size.height + extra.height});
}

void PQWindow::setupWindowButtons() {
  const Rect titleBar = frameView_->titleBarRect();
  const double x0 = titleBar.x + kButtonLeft;
  if (frameView_->hasZeroFrame()) {
    // The pointers are cleared after the deletes, since other methods test them before use.
    delete closeButton_;
    delete minimizeButton_;
    closeButton_ = minimizeButton_ = nullptr;
    return;
  }
  // Fixed to the top-left corner when the window changes size.
  const unsigned topLeft = pq::kit::MaxXMargin | pq::kit::MinYMargin;
  if (!closeButton_) {
    closeButton_ = new PQWindowButton(PQWindowButton::kClose, this);
    closeButton_->setAutoresizingMask(topLeft);
    frameView_->addSubview(closeButton_);
  }
  const Rect close = closeButton_->frame();
  // y grows upwards, so the offset is taken from the bar's top edge: with maxY 300 and a button 12
  // high, y is 300 - 11 - 12 = 277.
  closeButton_->setFrameOrigin({x0, titleBar.maxY() - kButtonTop - close.height});
  if (styleMask() & pq::kit::kWindowStyleMiniaturizable) {
    if (!minimizeButton_) {
      minimizeButton_ = new PQWindowButton(PQWindowButton::kMinimize, this);
      minimizeButton_->setAutoresizingMask(topLeft);
      frameView_->addSubview(minimizeButton_);
    }
    // Placed from the close button's frame, so that one must be positioned first.
    minimizeButton_->setFrameOrigin({closeButton_->frame().maxX() + kButtonGap, closeButton_->frame().y});
  } else {
    delete minimizeButton_;
    minimizeButton_ = nullptr;
  }
  closeButton_->adjustState();
  if (minimizeButton_) minimizeButton_->adjustState();
}

void PQWindow::performCloseWithHilight(bool hilight) {
  if (hilight && closeButton_) closeButton_->setClickHilight(true);
  std::optional<bool> answer;
  // The delegate's answer wins, even when it is false; the window's own is asked only if there is
  // none, and with neither the window closes.
  if (delegate()) answer = delegate()->windowShouldClose(*this);
  if (!answer) answer = windowShouldClose();
  if (answer.value_or(true)) close();
  // Released again either way, so a window shown again does not keep a pressed button.
  if (hilight && closeButton_) closeButton_->setClickHilight(false);
}

void PQWindow::performMiniaturizeWithHilight(bool hilight) {
  if (hilight && minimizeButton_) minimizeButton_->setClickHilight(true);
  miniaturize();
  if (hilight && minimizeButton_) minimizeButton_->setClickHilight(false);
}

void PQWindow::windowButton(PQWindowButton& button, bool) {
  // Told apart by address. A button that was clicked passes false, so its highlight isn't set or
  // cleared here.
  if (&button == closeButton_) {
    performCloseWithHilight(false);
  } else if (&button == minimizeButton_) {
    performMiniaturizeWithHilight(false);
  }
}

void PQWindow::keyPressEvent(QKeyEvent* event) {
  // Null when the delegate isn't a PQWindowDelegate; the key then goes straight to the base class.
  auto* delegate = dynamic_cast<PQWindowDelegate*>(this->delegate());
  const char16_t c = first_character(*event);
  std::optional<bool> handled;
  if (delegate && (c == 3 || c == 13)) handled = delegate->simulateDefaultButtonClick();
  if (delegate && c == 27) handled = delegate->simulateAlternateButtonClick();
  // No answer and false are treated alike: the event goes on to the base class.
  if (handled.value_or(false)) {
    event->accept();
    return;
  }
  Window::keyPressEvent(event);
}
