#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "pquikit/canvas.h"
#include "pquikit/font.h"
#include "pquikit/image.h"
#include "pquikit/text.h"
#include "pquikit/view.h"

// The drawing additions shared by the application's own views.

// Text attributes with the kern of a tracking value (thousandths of an em) at the font's
// size, a line height fixed at lineSpacing and the alignment (0 left, 1 right, 2 centred).
pq::kit::TextAttributes labelAttributesWithFont(const pq::kit::Font& font, float tracking, pq::kit::Color color,
                                                float lineSpacing, pq::kit::TextAlignment alignment);

// "tall_background_logo_regular" or "tall_background_nologo_regular"; none while missing.
std::optional<pq::kit::Image> tallBackgroundImageWithLogo(bool logo);

// The text on one line, cut with an ellipsis at the tail, centred vertically in rect.
void drawInRectAndTruncateIfNeeded(pq::kit::Canvas& canvas, const QString& text,
                                   const pq::kit::TextAttributes& attributes, const pq::kit::Rect& rect);

// A view that fades its own way (a layer-hosting view fades its layer tree, not its
// alpha): the two functions below hand its fades to it.
class PQFadingView {
 public:
  virtual ~PQFadingView() = default;
  virtual void preFadeOut() = 0;
  virtual void fadeOut(bool out, double duration, std::function<void()> completion) = 0;
  virtual void endFadeShown() = 0;
};

// View fades: preFadeOut sets the alpha to 0; fadeOut runs the alpha to 0 (out) or to 1
// over the duration, then the completion. A new fade of the view ends the running one
// where it is (its completion still runs).
void preFadeOut(pq::kit::View& view);
void fadeOut(pq::kit::View& view, bool out, double duration, std::function<void()> completion = {});
// Ends a running fade of the view at once (its completion still runs) and shows the view
// whole: for a view shown again without a fade.
void endFadeShown(pq::kit::View& view);
