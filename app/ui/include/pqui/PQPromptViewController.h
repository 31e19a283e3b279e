#pragma once

#include <QPointer>
#include <functional>

#include "pqui/PQSimpleBackgroundView.h"
#include "pqui/PQViewController.h"

// What the start-up prompt screens share: a root view on a tall background, a completion
// taking one int, and the same answers to the window controller (the window may close at
// once, no title, the title bar kept, centred on its screen, panels as sheets).
//
// A showing ends with its first completion: the completion is called at most once per
// showing, and afterwards the screen's actions post nothing, store nothing and open no
// page. willShowView starts a new showing (a new screen is already in its first one).
class PQPromptViewController : public PQViewController {
 public:
  using Completion = std::function<void(int result)>;

  PQPromptViewController() = default;
  // Deletes the root view, wherever it is.
  ~PQPromptViewController() override;
  PQPromptViewController(const PQPromptViewController&) = delete;
  PQPromptViewController& operator=(const PQPromptViewController&) = delete;

  // Set by the creator before the screen is shown; every way out of the screen calls it.
  const Completion& completion() const { return completion_; }
  void setCompletion(Completion completion) { completion_ = std::move(completion); }

  pq::kit::View* view() override { return view_.data(); }
  PQSimpleBackgroundView* backgroundView() const { return view_.data(); }
  void setView(PQSimpleBackgroundView* view) { view_ = view; }
  // Builds the screen's view the first time; the scale is not used (the drawing follows the
  // window's scale by itself).
  pq::kit::View* viewWithContentScale(double scale) override;
  bool viewControllerCanTerminate() override { return true; }
  void terminateViewController() override {}
  std::string viewControllerWindowTitle() override { return {}; }
  void willShowView() override { ended_ = false; }
  void didShowView() override {}
  void willRemoveView() override {}
  bool wantsZeroFrame() override { return false; }
  pq::kit::Point windowCenterForScreenFrame(const pq::kit::Rect& screenFrame) override { return screenFrame.center(); }
  bool isMainViewController() override { return false; }
  bool wantsSheets() override { return true; }

  // True once this showing has called its completion.
  bool hasEnded() const { return ended_; }

 protected:
  // Builds the view tree, sets the root with setView and runs the screen's set-up.
  virtual void loadView() = 0;
  // Ends the showing with the result; nothing when it has already ended. The completion
  // may release this controller: nothing of it is touched afterwards.
  void complete(int result);

 private:
  QPointer<PQSimpleBackgroundView> view_;
  Completion completion_;
  bool ended_ = false;
};
