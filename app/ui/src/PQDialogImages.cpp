// The dialogs' pictures: the application's emblem and the About panel's ground, which
// carries the emblem and the product's name above the version, copyright and link that
// the panel draws over it.

#include "PQDialogSupport.h"
#include "PQImageSets.h"
#include "pqui/PQApplicationEmblem.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "pquikit/path.h"
#include "pquikit/text.h"

using namespace pq::kit;

namespace {

void drawAboutPanel(Canvas& c, const Rect& r) {
  const Path ground = Path::roundedRect(r.insetBy(0.5, 0.5), 10, 10);
  c.fillLinearGradient(ground, Gradient{{{0, Color::rgb255(54, 56, 66)}, {1, Color::rgb255(33, 34, 40)}}},
                       {r.midX(), r.maxY()}, {r.midX(), r.y});
  c.stroke(ground, pq_darkLineColor(), 1);

  pq_draw_application_emblem(c, Rect(r.midX() - 40, r.maxY() - 98, 80, 80));
  c.drawText(QStringLiteral("Pressola"), pq_text("Lato-Light", 26, Color::white(), 40, TextAlignment::Center),
             Rect(r.x, r.maxY() - 136, r.width, 34));
  c.fill(Rect(r.midX() - 24, r.maxY() - 142, 48, 1), pq_gaugeColor().withAlpha(0.7));
}

}  // namespace

void pq_register_dialog_images() {
  ImageLibrary::registerDrawing("can_big", pq_draw_application_emblem);
  ImageLibrary::registerDrawing("about_panel", drawAboutPanel);
}
