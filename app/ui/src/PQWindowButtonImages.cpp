// The window buttons' pictures: a disc with the button's mark, in the palette's colours.
#include <string>

#include "PQImageSets.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "pquikit/path.h"

using pq::kit::Canvas;
using pq::kit::Color;
using pq::kit::Path;
using pq::kit::Point;
using pq::kit::Rect;

namespace {

struct Look {
  const char* state;
  Color disc;
  double markAlpha;
};

void draw_button(Canvas& canvas, const Rect& r, bool close, const Look& look) {
  const Rect disc = r.insetBy(0.5, 0.5);
  canvas.fill(Path::oval(disc), look.disc);
  const Color mark = pq_darkWindowBackgroundColor().withAlpha(look.markAlpha);
  const double c = r.midX(), m = r.midY(), arm = 2.5;
  Path path;
  if (close) {
    path.moveTo({c - arm, m - arm});
    path.lineTo({c + arm, m + arm});
    path.moveTo({c - arm, m + arm});
    path.lineTo({c + arm, m - arm});
  } else {
    path.moveTo({c - arm - 0.5, m});
    path.lineTo({c + arm + 0.5, m});
  }
  canvas.stroke(path, mark, 1.5);
}

}  // namespace

void pq_register_window_button_images() {
  const Look looks[] = {
      {"normal", pq_mediumTextColor(), 1},
      {"mouseover", pq_gaugeColor(), 1},
      {"pressed", pq_gaugeHilightColor(), 1},
      // In a window that is not active the buttons step back: a dim disc, a faint mark.
      {"background", pq_darkerTextColor().withAlpha(0.6), 0.5},
  };
  for (bool close : {true, false}) {
    for (const Look& look : looks) {
      const std::string name = std::string("window_button_") + (close ? "close_" : "minimize_") + look.state;
      pq::kit::ImageLibrary::registerDrawing(
          name, [close, look](Canvas& canvas, const Rect& r) { draw_button(canvas, r, close, look); });
    }
  }
}
