#pragma once

#include <optional>

#include "pqui/PQWindowButton.h"
#include "pqui/PQWindowFrameView.h"
#include "pquikit/window.h"

// What a PQWindow's delegate may also answer: Return or Enter as the default button's
// click, Escape as the alternate button's. None: not answered; the key goes on.
class PQWindowDelegate : public pq::kit::WindowDelegate {
 public:
  virtual std::optional<bool> simulateDefaultButtonClick() { return std::nullopt; }
  virtual std::optional<bool> simulateAlternateButtonClick() { return std::nullopt; }
};

// A window that draws its own chrome: its one root view is a PQWindowFrameView, and the
// owner's content sits inside it below the title bar, with the close and put-in-Dock
// buttons in the bar.
class PQWindow : public pq::kit::Window, public PQWindowButtonDelegate {
  Q_OBJECT

 public:
  // The style's titled bit is dropped (no title bar of the desktop's); every window,
  // even one without content, shows its frame.
  explicit PQWindow(const pq::kit::Rect& contentRect = {},
                    unsigned styleMask = pq::kit::kWindowStyleTitled | pq::kit::kWindowStyleClosable |
                                         pq::kit::kWindowStyleMiniaturizable);

  // Installs the owner's content below the title bar, growing and shrinking with the
  // window; the old content is handed back. Setting the same view again does nothing.
  void setContentView(pq::kit::View* view) override;
  pq::kit::View* contentView() const override { return actualContentView_; }
  PQWindowFrameView* frameView() const { return frameView_; }
  PQWindowButton* closeButton() const { return closeButton_; }
  PQWindowButton* minimizeButton() const { return minimizeButton_; }

  // The size of the owner's content; the window adds its title bar.
  void setContentSize(pq::kit::Size size) override;
  // Creates, places or removes the buttons for the frame view's title bar.
  void setupWindowButtons();

  bool canBecomeKeyWindow() const override { return true; }
  bool canBecomeMainWindow() const override { return true; }

  void performClose() override { performCloseWithHilight(true); }
  // Asks the delegate's windowShouldClose, else the window's; closes unless told no.
  void performCloseWithHilight(bool hilight);
  void performMiniaturizeWithHilight(bool hilight);

  // PQWindowButtonDelegate
  void windowButton(PQWindowButton& button, bool pressed) override;
  bool isKeyWindow() const override { return pq::kit::Window::isKeyWindow(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void keyOrMainWindowChanged();

  PQWindowFrameView* frameView_ = nullptr;
  QPointer<pq::kit::View> actualContentView_;
  // The empty content every window starts with, the window's own to delete.
  pq::kit::View* placeholder_ = nullptr;
  PQWindowButton* closeButton_ = nullptr;
  PQWindowButton* minimizeButton_ = nullptr;
};
