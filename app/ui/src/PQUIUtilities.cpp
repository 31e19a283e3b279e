/*
 * Helpers for label text, background pictures and fading views in and out. A view that implements
 * PQFadingView handles its own fades; for others a named child object owns the running animation,
 * so a later call can find it and stop it.
 */
#include "pqui/PQUIUtilities.h"

#include <QObject>
#include <QPointer>

#include "pqcore/PQUtilities.h"
#include "pquikit/animation.h"
#include "pquikit/image_library.h"

using namespace pq::kit;

TextAttributes labelAttributesWithFont(const Font& font, float tracking, Color color, float lineSpacing,
                                       TextAlignment alignment) {
  float kern = pq_kerning_for_tracking(static_cast<float>(font.pointSize()), tracking);
  return labelAttributes(font, kern, color, lineSpacing, alignment);
}

std::optional<Image> tallBackgroundImageWithLogo(bool logo) {
  return ImageLibrary::named(logo ? "tall_background_logo_regular" : "tall_background_nologo_regular");
}

void drawInRectAndTruncateIfNeeded(Canvas& canvas, const QString& text, const TextAttributes& attributes,
                                   const Rect& rect) {
  TextAttributes cut = attributes;
  // Starts from the caller's paragraph style, so alignment and line height survive and only the
  // line break mode changes.
  ParagraphStyle style = attributes.paragraph.value_or(ParagraphStyle{});
  style.lineBreak = LineBreak::TruncateTail;
  cut.paragraph = style;
  AttributedString s(text, cut);
  double h = s.size().height;
  // Centres the text vertically: a height of 12 in a rect 20 high starts 4 above rect.y.
  canvas.drawText(s, Rect(rect.x, rect.y + rect.height / 2 - h / 2, rect.width, h));
}

void preFadeOut(View& view) {
  if (auto* own = dynamic_cast<PQFadingView*>(&view)) {
    own->preFadeOut();
    return;
  }
  view.setAlpha(0);
}

namespace {

// The running fade of a view, owned by the view.
class Fade : public QObject {
 public:
  explicit Fade(View& view) : QObject(&view) { setObjectName(QStringLiteral("pq-fade")); }
  ~Fade() override {
    // Moved out first, so run is already empty while cancel executes.
    if (auto r = std::move(run)) r->cancel();
  }
  std::shared_ptr<ValueAnimation> run;
};

}  // namespace

void fadeOut(View& view, bool out, double duration, std::function<void()> completion) {
  if (auto* own = dynamic_cast<PQFadingView*>(&view)) {
    own->fadeOut(out, duration, std::move(completion));
    return;
  }
  // Deleted at once rather than later: its destructor cancels the old animation before the new one
  // starts, and no two fades share the view.
  if (auto* old = view.findChild<Fade*>(QStringLiteral("pq-fade"), Qt::FindDirectChildrenOnly)) delete old;
  auto* fade = new Fade(view);
  QPointer<View> target(&view);
  QPointer<Fade> owner(fade);
  // Starts from the current alpha, so an interrupted fade doesn't jump: fading in from 0.4, the
  // halfway value is 0.4 + 0.6 * 0.5 = 0.7.
  double from = view.alpha(), to = out ? 0.0 : 1.0;
  fade->run = ValueAnimation::start(
      duration, TimingFunction::linear(),
      [target, from, to](double f) {
        if (target) target->setAlpha(from + (to - from) * f);
      },
      [owner, completion = std::move(completion)](bool finished) {
        // Cancelled only by a new fade, which deletes this one itself.
        if (finished && owner) owner->deleteLater();
        // Runs after a cancelled fade too, so callers can't take it as proof that the fade reached
        // its end.
        if (completion) completion();
      });
}

void endFadeShown(View& view) {
  if (auto* own = dynamic_cast<PQFadingView*>(&view)) {
    own->endFadeShown();
    return;
  }
  // The fade goes first, so no later step of it can overwrite the alpha set below; without a fade
  // this deletes null, which does nothing.
  delete view.findChild<Fade*>(QStringLiteral("pq-fade"), Qt::FindDirectChildrenOnly);
  view.setAlpha(1);
}
