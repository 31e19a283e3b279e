/*
 * Runs an upgrade prompt that takes one of two forms, chosen by promptType_: zero gives a general
 * page with a back button, any other value a "Did you know?" page with buttons to dismiss or
 * postpone it. finishLoading connects the buttons and installs the root view, then awakeFromNib
 * gives the fields and buttons the blocks that paint them. Those blocks run later, at drawing
 * time, and hold copies of what they need instead of the controller. A click ends the prompt
 * through complete with a result code, after opening a web page where the button calls for one.
 */
#include "pqui/PQGetProController.h"

#include <cmath>
#include <optional>

#include "PQDialogSupport.h"
#include "pqui/PQLocalizedText.h"
#include "PQPromptDrawing.h"
#include "PQPromptLayouts.h"
#include "PQPromptServices.h"
#include "pqui/PQButton.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQUIUtilities.h"
#include "pquikit/image_library.h"

using namespace pq::kit;

namespace {

// Untranslated texts: they pass through pq_localized_text when looked up, and their line breaks
// are part of the string handed to it.
struct DidYouKnowTexts {
  const char* main;
  const char* second;
};

// Types 1 to 4.
constexpr DidYouKnowTexts kDidYouKnow[] = {
    {"comes with an Adobe\u00ae\nPhotoshop\u00ae Extension", "Lightroom\u00ae Plug-in\nup to 128MP support\nup to 8x faster"},
    {"comes with an Adobe\u00ae\nLightroom\u00ae Plug-In", "Photoshop\u00ae Extension\nup to 128MP support\nup to 8x faster"},
    {"is up to 8x faster\nthen Pressola", "Lightroom\u00ae Plug-in\nPhotoshop\u00ae Extension\nup to 128MP support"},
    {"can optimize photos with\nresolution up to 128MP", "Photoshop\u00ae Extension\nLightroom\u00ae Plug-in\nup to 8x faster"},
};

const DidYouKnowTexts* didYouKnowTexts(int64_t type) {
  // Types count from 1 and the table from 0, so type 4 reads entry 3; 0, 5 or a negative type
  // gives null, which the callers turn into an empty string.
  return type >= 1 && type <= 4 ? &kDidYouKnow[type - 1] : nullptr;
}

// The tracking is in thousandths of an em, so 20 at size 22 gives a kern of 0.44 points.
TextAttributes whiteLabel(double size, float tracking, float lineHeight) {
  return labelAttributesWithFont(Font::named("Roboto-Light", size), tracking, Color::white(), lineHeight,
                                 TextAlignment::Center);
}

// Text measured and drawn centred across, its top at y.
void drawCentredBelow(Canvas& c, double cx, double y, const AttributedString& text) {
  Size s = text.size();
  // y grows upwards, so the rectangle starts one text height below the given top. With cx 200 and
  // a text 100 wide it runs from x 150 and is 101 wide, the extra point being slack beyond the
  // measured width.
  c.drawText(text, Rect(cx - s.width / 2, y - s.height, s.width + 1, s.height));
}

// A small heading above a page's texts: "Roboto-Light" 12, tracking 10. Answers its height.
double drawSmallHeading(Canvas& c, double cx, double top, const char* text) {
  AttributedString heading(pq_localized_text(text), pq_text("Roboto-Light", 12, Color::white(), 10));
  drawCentredBelow(c, cx, top, heading);
  return heading.size().height;
}

}  // namespace

// The button actions capture this controller as a plain pointer, so a button that outlives it must
// not keep them. The null checks cover controls that the chosen layout does not have.
PQGetProController::~PQGetProController() {
  for (PQButton* button : {get_pro_button_.data(), learn_more_button_.data(), left_button_.data(), right_button_.data()})
    if (button) button->clearBlocks();
  for (PQSimpleColorView* field : {generic_subtitle_field.data(), generic_description_field.data(),
                                   dyk_main_field.data(), dyk_second_field.data()})
    if (field) field->setDrawBlock(nullptr);
}

QString PQGetProController::didYouKnowMainTextWithPromptType(int64_t type) {
  const DidYouKnowTexts* texts = didYouKnowTexts(type);
  return texts ? pq_localized_text(texts->main) : QString();
}

QString PQGetProController::didYouKnowSecondTextWithPromptType(int64_t type) {
  const DidYouKnowTexts* texts = didYouKnowTexts(type);
  return texts ? pq_localized_text(texts->second) : QString();
}

void PQGetProController::loadView() {
  if (promptType_ == 0)
    pq_build_GetProGeneral(*this);
  else
    pq_build_GetPro(*this);
}

void PQGetProController::finishLoading(PQSimpleBackgroundView* root) {
  struct Connection {
    PQButton* button;
    void (PQGetProController::*action)(PQButton*);
  };
  // A button missing from the layout is null here and is skipped. Each action copies its member
  // pointer out of the loop variable, which is gone by the time of a click.
  for (Connection c : {Connection{get_pro_button_, &PQGetProController::get_pro_button},
                       Connection{learn_more_button_, &PQGetProController::learn_more_button},
                       Connection{left_button_, &PQGetProController::left_button},
                       Connection{right_button_, &PQGetProController::right_button}})
    if (c.button) c.button->setAction([this, action = c.action](PQButton& sender) { (this->*action)(&sender); });
  setView(root);
  awakeFromNib();
}

// Expects the outlets and the view to be in place, which is why finishLoading calls it last. Each
// setup method returns early when its own control is null, so one sequence serves both layouts.
void PQGetProController::awakeFromNib() {
  const bool general = promptType_ == 0;
  backgroundView()->setBackgroundImage(
      ImageLibrary::named(general ? "tall_background_logo_pro" : "tall_background_getpro_nologo"));
  if (!general) {
    const auto type = static_cast<int64_t>(promptType_);
    // A type above 4 yields empty texts here; the fields then still draw their headings and, in
    // the main field, the logo.
    setupDidYouKnowMainField(didYouKnowMainTextWithPromptType(type));
    setupDidYouKnowSecondField(didYouKnowSecondTextWithPromptType(type));
  } else {
    setupGenericSubtitleField();
    setupGenericDescriptionField();
  }
  setupGetProButton();
  setupLearnMoreButton();
  // The same button means "BACK" on the general page and "Don't Show Again" on the others;
  // left_button chooses its result code by the same test on promptType_, so the two must change
  // together.
  setupLeftButton(general);
  if (!general)
    setupRightButton();
  else if (right_button_)
    right_button_->hide();
}

void PQGetProController::setupDidYouKnowMainField(const QString& text) {
  if (!dyk_main_field) return;
  dyk_main_field->setDrawBlock([text](PQSimpleColorView&, Canvas& c, const Rect& r) {
    double cx = r.midX();
    // Positions are worked out from the top down: with the field's top at 300 and a heading 14
    // high, y1 is 300 - (14 + 15) = 271.
    double y1 = r.maxY() - (drawSmallHeading(c, cx, r.maxY(), "Did you know?") + 15);
    Size logoSize;
    if (auto logo = ImageLibrary::named("pressolapro_logo_small")) {
      // The logo's origin is rounded to whole points, while the texts stay at fractional
      // positions.
      logoSize = logo->size();
      c.drawImage(*logo, Point{std::round(cx - logoSize.width / 2), std::round(y1 - logoSize.height)});
    }
    // Continuing the example, a logo 40 high puts the text's top at 271 - (40 + 4) = 227.
    double y2 = y1 - (logoSize.height + 4);
    drawCentredBelow(c, cx, y2, AttributedString(text, whiteLabel(22, 20, 30)));
  });
}

void PQGetProController::setupDidYouKnowSecondField(const QString& text) {
  if (!dyk_second_field) return;
  dyk_second_field->setDrawBlock([text](PQSimpleColorView&, Canvas& c, const Rect& r) {
    double cx = r.midX();
    double y1 = r.maxY() - (drawSmallHeading(c, cx, r.maxY(), "More Features:") + 1);
    drawCentredBelow(c, cx, y1, AttributedString(text, whiteLabel(14, 50, 24)));
  });
}

void PQGetProController::setupGenericSubtitleField() {
  if (!generic_subtitle_field) return;
  generic_subtitle_field->setDrawBlock([](PQSimpleColorView&, Canvas& c, const Rect& r) {
    // Kerned as for 10 points, though drawn at 12.
    TextAttributes attributes{Font::named("Roboto-Light", 12), Color::white(), 0.5, {}};
    AttributedString subtitle(pq_localized_text("Get more out of Pressola"), attributes);
    Size s = subtitle.size();
    // Centred in both directions, unlike the other fields, whose texts hang from the top edge.
    c.drawText(subtitle, Rect(r.midX() - s.width / 2, r.midY() - s.height / 2, s.width + 1, s.height));
  });
}

void PQGetProController::setupGenericDescriptionField() {
  if (!generic_description_field) return;
  generic_description_field->setDrawBlock([](PQSimpleColorView&, Canvas& c, const Rect& r) {
    drawCentredBelow(c, r.midX(), r.maxY(),
                     AttributedString(pq_localized_text("Lightroom\u00ae Plug-in\nPhotoshop\u00ae Extension\nup to "
                                                        "128MP support\nup to 8x faster"),
                                      whiteLabel(18, 25, 26)));
  });
}

void PQGetProController::setupGetProButton() {
  if (!get_pro_button_) return;
  // The draw mode is read from the button on each drawing, so one block serves all of the button's
  // states.
  get_pro_button_->setEnabledDrawBlock([](PQButton& b, Canvas& c, const Rect& r) {
    pq_draw_default_button(c, r, b.drawMode(), pq_localized_text("Get Pressola Pro"));
  });
}

void PQGetProController::setupLearnMoreButton() {
  if (!learn_more_button_) return;
  learn_more_button_->setEnabledDrawBlock([](PQButton& b, Canvas& c, const Rect& r) {
    TextAttributes attributes = pq_text("Roboto-Regular", 12, pq_prompt_small_button_color(b.drawMode()), 22);
    pq_draw_centred_button_title(c, r,
                                 AttributedString(pq_localized_text("Learn More About Pressola Pro"), attributes));
  });
}

void PQGetProController::setupLeftButton(bool back) {
  if (!left_button_) return;
  left_button_->setEnabledDrawBlock([back](PQButton& b, Canvas& c, const Rect& r) {
    if (back)
      pq_draw_arrow_button(c, r, b.drawMode(), PQPromptArrow::Back, pq_localized_text("BACK"));
    else
      pq_draw_text_button(c, r, b.drawMode(), TextAlignment::Left, pq_localized_text("Don't Show Again"));
  });
}

void PQGetProController::setupRightButton() {
  if (!right_button_) return;
  right_button_->setEnabledDrawBlock([](PQButton& b, Canvas& c, const Rect& r) {
    pq_draw_text_button(c, r, b.drawMode(), TextAlignment::Right, pq_localized_text("Remind Me Later"));
  });
}

// Empty when there is no web host; openPage relies on that to tell a missing address from a real
// one.
std::string PQGetProController::urlForButton(bool learnMore) const {
  auto host = pq_prompt_web_host(nullptr);
  if (!host) return {};
  return host->url(std::string("/app_services/macapp/") + (learnMore ? "pro_upgrade_learn" : "pro_upgrade_buy") +
                   "?channel=retail");
}

void PQGetProController::openPage(bool learnMore) {
  std::string url = urlForButton(learnMore);
  // An empty address is passed on as no value, so the page opener never receives an empty string.
  pq_prompt_open_page(url.empty() ? std::nullopt : std::optional<std::string>(url));
}

void PQGetProController::get_pro_button(PQButton*) {
  // Once the prompt has ended, a further click must not open the page again.
  if (hasEnded()) return;
  openPage(false);
  // Comes last, after the page has been requested, so nothing here touches the controller once the
  // prompt is completed.
  complete(0);
}

void PQGetProController::learn_more_button(PQButton*) {
  if (hasEnded()) return;
  openPage(true);
  complete(0);
}

// Gives 2 for going back from the general page and 1 for "Don't Show Again".
void PQGetProController::left_button(PQButton*) { complete(promptType_ == 0 ? 2 : 1); }

// Postponing gives the same 0 as the two buttons that open a page, so the code alone does not tell
// these outcomes apart.
void PQGetProController::right_button(PQButton*) { complete(0); }
