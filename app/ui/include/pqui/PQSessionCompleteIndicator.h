#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "pqui/PQClickTracking.h"
#include "pquikit/image.h"
#include "pquikit/text.h"
#include "pquikit/view.h"

// The badge shown when a run has finished: a plate with "SESSION COMPLETED" and, when
// photos were skipped, a line counting them with an arrow. Clicking that line (pressed,
// released inside) sends the action; the pointer over it lights it. The large variant is
// 300 x 56, the smaller ("zelome") one 240 x 46. Main thread only.
class PQSessionCompleteIndicator : public pq::kit::View {
  Q_OBJECT

 public:
  // The target and the action in one callable, given the indicator.
  using Action = std::function<void(PQSessionCompleteIndicator&)>;

  // In view coordinates; without skipped photos only the caption rect is set.
  struct Layout {
    pq::kit::Rect captionRect;
    pq::kit::Rect skippedTextRect;
    pq::kit::Rect arrowButtonRect;
    pq::kit::Rect clickRect;
  };

  // At (0, 0) with the size of its background picture.
  PQSessionCompleteIndicator(uint64_t skipCount, bool zelome);

  // "main_session_complete", "zelome_session_complete", each with "_skipped" when photos
  // were skipped.
  static std::optional<pq::kit::Image> backgroundImageForSkipCount(uint64_t skipCount, bool zelome);

  uint64_t skipCount() const { return skipCount_; }
  bool zelome() const { return zelome_; }
  bool clickHilight() const { return clickHilight_; }
  void setClickHilight(bool hilight);
  bool mouseOver() const { return mouseOver_; }
  void setMouseOver(bool over);
  // Whether the pointer is followed at all: only while photos were skipped.
  bool tracksMouse() const { return skipCount_ != 0; }

  const Action& action() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }

  pq::kit::AttributedString captionString() const;
  // Its colour follows the press and the pointer.
  pq::kit::AttributedString skipCountString() const;
  Layout viewLayout() const;

  void mouseDown(const pq::kit::MouseEvent& event) override;
  void mouseDragged(const pq::kit::MouseEvent& event) override;
  void mouseUp(const pq::kit::MouseEvent& event) override;
  void mouseMoved(const pq::kit::MouseEvent& event) override;
  void mouseExited() override { setMouseOver(false); }

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;

 private:
  const uint64_t skipCount_;
  bool clickHilight_ = false;
  bool mouseOver_ = false;
  const bool zelome_;
  Action action_;
  PQClickTracking press_{[this](bool pressed) { setClickHilight(pressed); }};
};
