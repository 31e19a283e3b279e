#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pqui/PQPopupMenuItem.h"
#include "pquikit/text.h"
#include "pquikit/view.h"

class PQPopupMenuWindow;

// A popup button that draws itself and its menu: the control shows the selected item's
// title and an arrow; a press opens the items in a borderless popup placed so that the
// selected item's title lies over the control's (without a selection the menu hangs below
// the control; either way it is kept inside the screen's usable area). The user chooses by
// pressing, dragging and releasing; by clicking once to open and clicking again on an
// item; or by pressing and holding (over 0.413 s) and releasing over an item. A press
// outside the menu, Escape or the application going inactive closes it without a choice.
// The chosen item blinks (off 0.1 s, on 0.1 s, off) before the menu closes, the selection
// changes and the action is sent, also when the item was already selected. Times run on
// the main executor (without one, a choice is made at once and holding has no effect).
// Main thread only.
class PQPopupMenu : public pq::kit::View {
  Q_OBJECT

 public:
  using Action = std::function<void(PQPopupMenu&)>;

  explicit PQPopupMenu(const pq::kit::Rect& frame = {});
  ~PQPopupMenu() override;

  // Appends; the menu owns its items. Answers the item.
  PQPopupMenuItem* addItem(std::unique_ptr<PQPopupMenuItem> item);
  const std::vector<PQPopupMenuItem*>& items() const { return items_; }
  // The first item with this identification; none for an empty one.
  PQPopupMenuItem* itemWithIdentification(const QString& identification) const;

  // Empty: nothing selected.
  const QString& selectedItemIdentification() const { return selectedItemIdentification_; }
  // Keeps the identification and redraws, unless it is the current one or, not being
  // empty, no item has it (the old selection stays).
  void selectItemWithIdentification(const QString& identification);

  // What a choice sends, after the selection changed.
  const Action& action() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }

  // "Roboto-Regular" 11 pt, kern for tracking 0, the menu title colour.
  static pq::kit::TextAttributes titleTextAttributes();
  // {10, (height - th) / 2 + 1, width - 38, th}, th the height of "X".
  pq::kit::Rect titleBounds() const;

  // The open menu, or null.
  QWidget* menuWindow() const;
  // Where the menu goes, in screen coordinates: over the title or below the control, then
  // moved inside the usable area of the control's screen.
  pq::kit::Rect menuWindowFrame() const;
  void showMenuWindow();
  void hideMenuWindow();
  // The index of the first item that is no separator under a point in screen
  // coordinates; none outside the open menu.
  std::optional<std::size_t> hitTestMenu(pq::kit::Point screenLocation) const;
  std::optional<std::size_t> currentHilightedItemIndex() const { return currentHilightedItemIndex_; }
  void setHilightedItemIndex(std::optional<std::size_t> index);
  // True from a press until the tracking ends (the blink comes after).
  bool isTracking() const { return phase_ != Phase::Idle; }

  // The blink: 0 idle, 1 to 3 its steps.
  int64_t choiceAnimationState() const { return choiceAnimationState_; }
  void choiceAnimationStep();
  void animateCoiceAndSendAction();
  // Stops a running blink without a choice and closes the menu.
  void killChoiceAnimation();

  // A press opens the menu and starts tracking (ignored while disabled); the open menu
  // takes the drags and the release.
  void mouseDown(const pq::kit::MouseEvent& event) override;
  void mouseDragged(const pq::kit::MouseEvent&) override {}
  void mouseUp(const pq::kit::MouseEvent&) override {}

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class PQPopupMenuWindow;

  // Tracking phases: just pressed, open after a quick click, choosing.
  enum class Phase { Idle, JustPressed, OpenAfterClick, Choosing };

  // Events of the open menu, in screen coordinates.
  void menuPress(pq::kit::Point screenLocation, Qt::MouseButton button, bool insideMenu);
  void menuMove(pq::kit::Point screenLocation);
  void menuRelease(pq::kit::Point screenLocation, Qt::MouseButton button);
  // The menu was closed by something else than this control (Escape, the window system).
  void menuClosedFromOutside();
  // The menu is being destroyed while open (with its parent window) and takes the items in
  // it along.
  void menuWindowDestroyed(PQPopupMenuWindow& menu);
  // Hands the items back from the menu window, hidden.
  void reclaimItems();
  void endTracking(bool cancelled);
  void stopTracking();
  void drawControl(pq::kit::Canvas& canvas);

  std::vector<PQPopupMenuItem*> items_;  // children of this control or of the open menu
  QString selectedItemIdentification_;
  std::optional<std::size_t> currentHilightedItemIndex_;
  int64_t choiceAnimationState_ = 0;
  Action action_;
  QPointer<PQPopupMenuWindow> menuWindow_;
  Phase phase_ = Phase::Idle;
  pq::kit::Point pressLocation_;
  QMetaObject::Connection applicationStateWatch_;
  const char phaseTimerOwner_ = 0;  // the owner of the hold timer's delayed call
};
