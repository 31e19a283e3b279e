// The popup menu's arrow: a small up and a small down triangle in the title's colour,
// saying that the control opens a list.

#include "PQImageSets.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"

using namespace pq::kit;

void pq_register_popup_menu_images() {
  ImageLibrary::registerDrawing("popup_menu_arrow", [](Canvas& c, const Rect& r) {
    Path up;
    up.moveTo({r.x + 0.5, r.midY() + 1.5});
    up.lineTo({r.maxX() - 0.5, r.midY() + 1.5});
    up.lineTo({r.midX(), r.maxY() - 0.5});
    up.close();
    Path down;
    down.moveTo({r.x + 0.5, r.midY() - 1.5});
    down.lineTo({r.maxX() - 0.5, r.midY() - 1.5});
    down.lineTo({r.midX(), r.y + 0.5});
    down.close();
    c.fill(up, pq_popupMenuTitleColor());
    c.fill(down, pq_popupMenuTitleColor());
  });
}
