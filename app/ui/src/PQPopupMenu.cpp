/*
 * A control that shows the chosen item's title and opens its items in a popup window. mouseDown
 * opens the menu; the window then reports presses, moves and releases, and phase_ decides whether
 * a release chooses. A choice blinks, closes the menu, becomes the selection and fires the action.
 * While the menu is open the items are children of its content view, so they must be taken back
 * before that window is deleted. Delayed work runs under two executor keys, phaseTimerOwner_ for
 * the hold and the control itself for the blink, so each can be cancelled alone.
 */
#include "pqui/PQPopupMenu.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "pqcore/PQUtilities.h"
#include "pqplatform/main_executor.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQScreenAdditions.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQUIUtilities.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"

using namespace pq::kit;

namespace {

constexpr double kHoldToChoose = 0.413;  // seconds a press is held before a release chooses
constexpr double kDragToChoose = 4;      // points the pointer moves before a release chooses
constexpr double kBlinkStep = 0.1;

}  // namespace

// The open menu: a frameless popup of the control's window whose content view holds the
// control's items while it is open. Qt sends it every press, move and release while it is
// open, wherever they are; it passes them to the control.
class PQPopupMenuWindow : public QWidget {
 public:
  // The menu is a child of the control's window and goes when that does. Sizes are rounded up so a
  // fractional width such as 120.3 is not cut off.
  PQPopupMenuWindow(PQPopupMenu& owner, const Size& size)
      : QWidget(owner.window(), Qt::Popup | Qt::FramelessWindowHint), owner_(&owner) {
    setAttribute(Qt::WA_NoMouseReplay);  // the press that closes the menu goes no further
    setMouseTracking(true);
    resize(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)));
    content_ = new PQSimpleColorView(Rect(Point{}, size));
    content_->setParent(this);
    // Items narrower than the widest keep their width: the ground under them is the items'.
    content_->setBackgroundColor(pq_popupMenuItemBackgroundColor());
    // Covers the items inside as well: mouse events reach this window, and the control finds the
    // item under the pointer itself.
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    content_->show();
  }

  ~PQPopupMenuWindow() override {
    // Destroyed while open, with its parent window: the items inside go with it.
    if (owner_) owner_->menuWindowDestroyed(*this);
  }

  View& content() const { return *content_; }
  void closeQuietly() {
    // Let go of before hide(), whose hide event would otherwise report to the owner that the menu
    // was closed from outside.
    owner_ = nullptr;
    hide();
    deleteLater();
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    // A popup also receives presses beyond its edges, so the owner is told whether this one fell
    // inside.
    if (owner_) owner_->menuPress(screenPointFromQt(event->globalPosition()), event->button(),
                                  rect().contains(event->position().toPoint()));
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    event->accept();
    if (owner_) owner_->menuMove(screenPointFromQt(event->globalPosition()));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    if (owner_) owner_->menuRelease(screenPointFromQt(event->globalPosition()), event->button());
  }
  void hideEvent(QHideEvent* event) override {
    QWidget::hideEvent(event);
    // An owner is still set only when something other than closeQuietly hid the window, and the
    // control has to catch up with that.
    if (QPointer<PQPopupMenu> owner = owner_) owner->menuClosedFromOutside();
  }

 private:
  QPointer<PQPopupMenu> owner_;
  PQSimpleColorView* content_;
};

PQPopupMenu::PQPopupMenu(const Rect& frame) : View(frame) { pq_register_image_drawings(); }

PQPopupMenu::~PQPopupMenu() {
  // Cancels the hold timer and the application watch, whose callbacks use this control.
  stopTracking();
  if (auto executor = pq::main_executor()) executor->cancel(this);  // a running blink
  // No reparenting here: this may be going with its window. The items go with this
  // control wherever they are, then the open menu closes.
  for (PQPopupMenuItem* item : items_) delete item;
  items_.clear();
  if (menuWindow_) menuWindow_->closeQuietly();
}

// Called from the menu's destructor while its children still exist, so window() can still tell
// which items are inside. Qt deletes those next, so their pointers have to leave the list now,
// along with any highlight index into it.
void PQPopupMenu::menuWindowDestroyed(PQPopupMenuWindow& menu) {
  std::erase_if(items_, [&menu](PQPopupMenuItem* item) { return item->window() == &menu; });
  if (menuWindow_ == &menu) menuWindow_ = nullptr;
  stopTracking();
  if (choiceAnimationState_ != 0) {
    if (auto executor = pq::main_executor()) executor->cancel(this);
    choiceAnimationState_ = 0;
  }
  currentHilightedItemIndex_.reset();
}

// Ownership passes from the unique_ptr to the Qt parent. The list and the returned pointer only
// borrow the item.
PQPopupMenuItem* PQPopupMenu::addItem(std::unique_ptr<PQPopupMenuItem> item) {
  PQPopupMenuItem* raw = item.release();
  raw->setParent(this);
  raw->hide();
  items_.push_back(raw);  // shown from the next opening on
  return raw;
}

PQPopupMenuItem* PQPopupMenu::itemWithIdentification(const QString& identification) const {
  if (identification.isEmpty()) return nullptr;
  for (PQPopupMenuItem* item : items_)
    if (item->identification() == identification) return item;
  return nullptr;
}

// An empty identification clears the selection; an unknown one leaves it as it was. The action is
// not called from here.
void PQPopupMenu::selectItemWithIdentification(const QString& identification) {
  if (identification == selectedItemIdentification_) return;
  if (!identification.isEmpty() && !itemWithIdentification(identification)) return;
  selectedItemIdentification_ = identification;
  update();
}

TextAttributes PQPopupMenu::titleTextAttributes() { return PQPopupMenuItem::titleTextAttributes(false); }

Rect PQPopupMenu::titleBounds() const {
  float th = pq_popup_title_height(titleTextAttributes());
  Rect b = bounds();
  // At a width of 150 the title runs from 10 to 122. The 28 points left hold the arrow, which
  // drawControl centres 14 from the right edge.
  return {10, (b.height - th) / 2 + 1, b.width - 38, th};
}

QWidget* PQPopupMenu::menuWindow() const { return menuWindow_.data(); }

// The menu is as wide as its widest item and as high as all of them together. With a selection it
// is placed so that the selected title lies exactly over the control's own; without one it hangs
// below the control.
Rect PQPopupMenu::menuWindowFrame() const {
  Size size;
  for (PQPopupMenuItem* item : items_) {
    size.width = std::max(size.width, item->frame().width);
    size.height += item->frame().height;
  }
  // The items' origins as they are stacked in the menu, from the top.
  Point origin{0, -size.height};
  PQPopupMenuItem* selected = itemWithIdentification(selectedItemIdentification_);
  if (selected) {
    double acc = 0;
    for (PQPopupMenuItem* item : items_) {
      acc += item->frame().height;
      if (item == selected) break;
    }
    // Heights count from the bottom: with three items of 20 and the second selected, acc is 40 and
    // the item starts at 60 - 40 = 20, plus its title's own offset.
    Point itemTitle{selected->titleBounds().x, size.height - acc + selected->titleBounds().y};
    origin = titleBounds().origin() - itemTitle;
  }
  Rect frame(convertToScreen(origin), size);
  // Lined up with the title the menu could leave the screen and strand its items.
  Rect inside = frame;
  // If no screen is found the frame stays where the title put it.
  if (auto screen = findMouseScreen(convertToScreen(bounds().center()))) {
    inside = constrainRectToRect(frame, screen->visibleFrame());
  }
  return inside;
}

void PQPopupMenu::showMenuWindow() {
  if (menuWindow_) return;
  Rect frame = menuWindowFrame();
  auto* menu = new PQPopupMenuWindow(*this, frame.size());
  menuWindow_ = menu;
  double acc = 0;
  for (PQPopupMenuItem* item : items_) {
    acc += item->frame().height;
    // The first item ends up on top: three items of 20 in a menu of 60 get the origins 40, 20 and
    // 0.
    item->setFrameOrigin({0, frame.height - acc});
    item->setHilight(false);
    menu->content().addSubview(item);
    item->show();
  }
  QRectF qt = screenRectToQt(frame);
  // Only the position comes from the frame; the size stays the one rounded up in the constructor.
  menu->setGeometry(QRect(QPoint(static_cast<int>(std::lround(qt.x())), static_cast<int>(std::lround(qt.y()))),
                          menu->size()));
  menu->show();
}

// Has to run before the menu window is deleted, because a Qt parent deletes its children. Items
// already back with the control are skipped.
void PQPopupMenu::reclaimItems() {
  for (PQPopupMenuItem* item : items_) {
    if (item->parentWidget() == this) continue;
    item->setParent(this);
    item->hide();
  }
}

void PQPopupMenu::hideMenuWindow() {
  stopTracking();
  if (!menuWindow_) return;
  reclaimItems();
  PQPopupMenuWindow* menu = menuWindow_;
  // Forgotten before the window closes, so a call that comes in meanwhile finds no open menu.
  menuWindow_ = nullptr;
  // Possibly inside one of the menu's own events: deleted once it has returned.
  menu->closeQuietly();
}

void PQPopupMenu::menuClosedFromOutside() {
  // Closing the menu during the blink drops the choice: no selection is made and no action is
  // sent.
  if (choiceAnimationState_ != 0) {
    killChoiceAnimation();
  } else {
    hideMenuWindow();
  }
}

// Separators and points outside the content give no index, so they can be neither highlighted nor
// chosen.
std::optional<std::size_t> PQPopupMenu::hitTestMenu(Point screenLocation) const {
  if (!menuWindow_) return std::nullopt;
  View& content = menuWindow_->content();
  Point p = content.convertFromScreen(screenLocation);
  if (!content.bounds().contains(p)) return std::nullopt;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (!items_[i]->isSeperator() && items_[i]->frame().contains(p)) return i;
  return std::nullopt;
}

void PQPopupMenu::setHilightedItemIndex(std::optional<std::size_t> index) {
  if (index == currentHilightedItemIndex_) return;
  if (currentHilightedItemIndex_ && *currentHilightedItemIndex_ < items_.size())
    items_[*currentHilightedItemIndex_]->setHilight(false);
  currentHilightedItemIndex_ = index;
  if (index && *index < items_.size()) items_[*index]->setHilight(true);
}

void PQPopupMenu::mouseDown(const MouseEvent& event) {
  if (!isEnabled()) return;
  // Leftovers of an earlier opening go first. hideMenuWindow also sets the phase to Idle, so
  // JustPressed must be set after it, further down.
  killChoiceAnimation();
  hideMenuWindow();
  pressLocation_ = event.screenLocation;
  // Reset directly, since showMenuWindow turns off the highlight of each item anyway.
  currentHilightedItemIndex_.reset();
  showMenuWindow();
  setHilightedItemIndex(hitTestMenu(event.screenLocation));
  phase_ = Phase::JustPressed;
  if (auto executor = pq::main_executor()) {
    executor->postAfter(kHoldToChoose, &phaseTimerOwner_, [this] {
      // A move or release may have changed the phase in the meantime; only a press still waiting
      // is promoted.
      if (phase_ == Phase::JustPressed) phase_ = Phase::Choosing;
    });
  }
  // A click in another program takes the focus away from this one.
  applicationStateWatch_ = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                   [this](Qt::ApplicationState state) {
                                     // Losing the application's focus counts as a cancel.
                                     if (state != Qt::ApplicationActive && isTracking()) endTracking(true);
                                   });
}

void PQPopupMenu::menuPress(Point screenLocation, Qt::MouseButton button, bool insideMenu) {
  if (!isTracking()) return;
  if (!insideMenu) {
    endTracking(true);
    return;
  }
  if (button != Qt::LeftButton) return;
  if (phase_ == Phase::OpenAfterClick) {
    // The first click left the menu open; this second press makes its release a choice.
    phase_ = Phase::Choosing;
    setHilightedItemIndex(hitTestMenu(screenLocation));
  }
}

void PQPopupMenu::menuMove(Point screenLocation) {
  switch (phase_) {
    case Phase::JustPressed:
      // A move of exactly 4 points still belongs to the click, one of 5 starts choosing. Until
      // then the highlight stays as the press set it.
      if (pq_point_distance({pressLocation_.x, pressLocation_.y}, {screenLocation.x, screenLocation.y}) >
          kDragToChoose) {
        setHilightedItemIndex(hitTestMenu(screenLocation));
        phase_ = Phase::Choosing;
      }
      break;
    case Phase::OpenAfterClick:
    case Phase::Choosing:
      setHilightedItemIndex(hitTestMenu(screenLocation));
      break;
    case Phase::Idle:
      break;
  }
}

void PQPopupMenu::menuRelease(Point screenLocation, Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  if (phase_ == Phase::JustPressed) {
    phase_ = Phase::OpenAfterClick;  // a quick click leaves the menu open
  } else if (phase_ == Phase::Choosing) {
    // Tested again at the release point, which may differ from the last reported move.
    setHilightedItemIndex(hitTestMenu(screenLocation));
    endTracking(false);
  }
}

void PQPopupMenu::stopTracking() {
  // The early return lets endTracking and hideMenuWindow both call this without cancelling twice.
  if (phase_ == Phase::Idle) return;
  phase_ = Phase::Idle;
  if (auto executor = pq::main_executor()) executor->cancel(&phaseTimerOwner_);
  disconnect(applicationStateWatch_);
}

void PQPopupMenu::endTracking(bool cancelled) {
  stopTracking();
  // A release on a separator or outside leaves no index and closes the menu like a cancel.
  // Otherwise the index stays set for the blink to use.
  if (cancelled || !currentHilightedItemIndex_) {
    hideMenuWindow();
    currentHilightedItemIndex_.reset();
  } else {
    animateCoiceAndSendAction();
  }
}

void PQPopupMenu::animateCoiceAndSendAction() {
  if (choiceAnimationState_ != 0) {
    hideMenuWindow();
    return;
  }
  choiceAnimationState_ = 1;
  choiceAnimationStep();
}

void PQPopupMenu::choiceAnimationStep() {
  PQPopupMenuItem* chosen = currentHilightedItemIndex_ && *currentHilightedItemIndex_ < items_.size()
                                ? items_[*currentHilightedItemIndex_]
                                : nullptr;
  auto executor = pq::main_executor();
  // The index may no longer point to an item; the menu then closes without a choice.
  if (!chosen) {
    choiceAnimationState_ = 0;
    hideMenuWindow();
    return;
  }
  // Without an executor there is nothing to wait on: the choice is made at once.
  if (!executor) choiceAnimationState_ = 3;
  switch (choiceAnimationState_) {
    case 1:
    case 2:
      chosen->setHilight(choiceAnimationState_ == 2);
      ++choiceAnimationState_;
      executor->postAfter(kBlinkStep, this, [this] { choiceAnimationStep(); });
      return;
    case 3: {
      chosen->setHilight(false);
      choiceAnimationState_ = 0;
      hideMenuWindow();
      // Selected before the action runs, so the action finds the new selection and a closed menu.
      selectItemWithIdentification(chosen->identification());
      // State is settled before the action, because nothing may touch the control once the action
      // has let go of it.
      currentHilightedItemIndex_.reset();
      if (!action_) return;
      Action action = action_;  // the action may replace itself or let go of the control
      action(*this);
      return;
    }
    default:
      return;
  }
}

void PQPopupMenu::killChoiceAnimation() {
  if (choiceAnimationState_ == 0) return;
  // Cancels the pending blink step only; the hold timer runs under its own key.
  if (auto executor = pq::main_executor()) executor->cancel(this);
  choiceAnimationState_ = 0;
  hideMenuWindow();
}

void PQPopupMenu::changeEvent(QEvent* event) {
  // The disabled look is made in draw, so a change of state needs a repaint.
  if (event->type() == QEvent::EnabledChange) update();
  View::changeEvent(event);
}

void PQPopupMenu::draw(Canvas& canvas, const Rect&) {
  if (isEnabled()) {
    drawControl(canvas);
  } else {
    // Title and arrow are faded together as one picture, not each on its own.
    canvas.transparencyLayer(0.5, [this](Canvas& layer) { drawControl(layer); });
  }
}

void PQPopupMenu::drawControl(Canvas& canvas) {
  Rect b = bounds();
  if (PQPopupMenuItem* selected = itemWithIdentification(selectedItemIdentification_))
    drawInRectAndTruncateIfNeeded(canvas, selected->title(), titleTextAttributes(), titleBounds());
  if (auto arrow = ImageLibrary::named("popup_menu_arrow")) {
    Size s = arrow->size();
    canvas.drawImage(*arrow, Point{b.width - 14 - s.width / 2, b.y + b.height / 2 - s.height / 2 - 2});
  }
}
