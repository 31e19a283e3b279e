// The skipped-files log's pictures, each normal ("n"), pressed ("h") and under the
// pointer ("mo"): the reveal glass of a row, the sort direction arrows, the SAVE CSV
// button and the close button.

#include <QString>

#include "PQDialogSupport.h"
#include "PQImageSets.h"
#include "pqcore/PQUtilities.h"
#include "pqui/PQToggleButton.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "pquikit/path.h"
#include "pquikit/text.h"

using namespace pq::kit;

namespace {

Color modeColor(PQButtonDrawMode mode) { return pq_dialog_link_color(mode, pq_mediumTextColor()); }

Path line(Point from, Point to) {
  Path p;
  p.moveTo(from);
  p.lineTo(to);
  return p;
}

void drawRevealGlass(Canvas& c, const Rect& r, PQButtonDrawMode mode) {
  const Color color = modeColor(mode);
  c.stroke(Path::oval(Rect(r.x + 2.5, r.y + 5, 8.5, 8.5)), color, 1.5);
  c.stroke(line({r.x + 9.8, r.y + 6.2}, {r.x + 13.8, r.y + 2.2}), color, 2);
}

void drawSortArrow(Canvas& c, const Rect& r, bool ascending, PQButtonDrawMode mode) {
  Path arrow;
  if (ascending) {
    arrow.moveTo({r.x + 0.5, r.y + 0.5});
    arrow.lineTo({r.maxX() - 0.5, r.y + 0.5});
    arrow.lineTo({r.midX(), r.maxY() - 0.5});
  } else {
    arrow.moveTo({r.x + 0.5, r.maxY() - 0.5});
    arrow.lineTo({r.maxX() - 0.5, r.maxY() - 0.5});
    arrow.lineTo({r.midX(), r.y + 0.5});
  }
  arrow.close();
  c.fill(arrow, modeColor(mode));
}

void drawSaveCSV(Canvas& c, const Rect& r, PQButtonDrawMode mode) {
  const Path pill = Path::roundedRect(r.insetBy(0.5, 0.5), r.height / 2 - 0.5, r.height / 2 - 0.5);
  Color text = modeColor(mode);
  if (mode == PQButtonDrawModeHilight) {
    c.fill(pill, pq_gaugeHilightColor());
    text = pq_darkWindowBackgroundColor();
  }
  c.stroke(pill, modeColor(mode), 1);
  const AttributedString title(pq_localized_text("SAVE CSV"),
                               pq_text("Roboto-Regular", 11, text, 150, TextAlignment::Center));
  const double height = title.size().height;
  c.drawText(title, Rect(r.x, r.midY() - height / 2, r.width, height));
}

void drawClose(Canvas& c, const Rect& r, PQButtonDrawMode mode) {
  const Rect disc = r.insetBy(0.75, 0.75);
  Color cross = modeColor(mode);
  if (mode == PQButtonDrawModeHilight) {
    c.fill(Path::oval(disc), pq_gaugeHilightColor());
    cross = pq_darkWindowBackgroundColor();
  } else {
    c.stroke(Path::oval(disc), modeColor(mode), 1);
  }
  const double arm = 2.8;
  c.stroke(line({r.midX() - arm, r.midY() - arm}, {r.midX() + arm, r.midY() + arm}), cross, 1.4);
  c.stroke(line({r.midX() - arm, r.midY() + arm}, {r.midX() + arm, r.midY() - arm}), cross, 1.4);
}

std::string named(const char* family, PQButtonDrawMode mode) {
  return std::string(family) + pq_picture_mode_suffix(mode);
}

}  // namespace

void pq_register_skipped_log_images() {
  for (PQButtonDrawMode mode : {PQButtonDrawModeNormal, PQButtonDrawModeHilight, PQButtonDrawModeMouseOver}) {
    ImageLibrary::registerDrawing(named("show_in_finder_", mode),
                                  [mode](Canvas& c, const Rect& r) { drawRevealGlass(c, r, mode); });
    ImageLibrary::registerDrawing(named("sort_order_ascending_", mode),
                                  [mode](Canvas& c, const Rect& r) { drawSortArrow(c, r, true, mode); });
    ImageLibrary::registerDrawing(named("sort_order_descending_", mode),
                                  [mode](Canvas& c, const Rect& r) { drawSortArrow(c, r, false, mode); });
    ImageLibrary::registerDrawing(named("skip_log_save_csv_", mode),
                                  [mode](Canvas& c, const Rect& r) { drawSaveCSV(c, r, mode); });
    ImageLibrary::registerDrawing(named("skip_log_button_close_", mode),
                                  [mode](Canvas& c, const Rect& r) { drawClose(c, r, mode); });
  }
}
