/*
 * Runs the prompt that asks for a rating and ends with result 0 when the user agrees and 1 when
 * the user skips. loadView calls the layout builder, which fills in the fields and buttons and
 * then calls awakeFromNib to attach their drawing. Either button stops the modal session, stores
 * its setting, posts an event and completes the screen.
 */
#include "pqui/PQRatingPromptController.h"

#include "pqui/PQLocalizedText.h"
#include "PQPromptDrawing.h"
#include "PQPromptLayouts.h"
#include "PQPromptServices.h"
#include "pqcore/PQScoreKeeper.h"
#include "pqcore/PQUserDefaults.h"
#include "pqservices/PQSalesChannel.h"
#include "pqservices/PQURLEncoding.h"
#include "pqui/PQButton.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQUIUtilities.h"
#include "pquikit/modal.h"

using namespace pq::kit;

namespace {

constexpr const char* kDidRateAppKey = "did-rate-app";
constexpr const char* kLastKnownSavingsKey = "last-known-savings";
constexpr const char* kRatingUseStagingKey = "rating-use-staging";
constexpr const char* kRatingPath = "/app_services/macapp/rate?";

// Centred lines with tracking 25 from the top of the bounds.
PQSimpleColorView::DrawBlock centredLines(const char* text, double size, float lineHeight) {
  return [text, size, lineHeight](PQSimpleColorView&, Canvas& c, const Rect& r) {
    pq_draw_centred_lines(c, r, pq_localized_text(text), size, 25, lineHeight);
  };
}

}  // namespace

PQRatingPromptController::~PQRatingPromptController() {
  // The base class deletes the view tree only after this body, so the blocks are taken off while
  // the controller is still whole. The pointers are null if the view was never loaded.
  for (PQSimpleColorView* field : {title_field.data(), prompt_field.data()})
    if (field) field->setDrawBlock(nullptr);
  for (PQButton* button : {rate_button_.data(), skip_button_.data()})
    if (button) button->clearBlocks();
}

void PQRatingPromptController::loadView() { pq_build_PQRatingPrompt(*this); }

void PQRatingPromptController::awakeFromNib() {
  backgroundView()->setBackgroundImage(tallBackgroundImageWithLogo(false));
  setupTitleField();
  setupPromptField();
  setupRateButton();
  setupSkipButton();
}

void PQRatingPromptController::setupTitleField() {
  title_field->setDrawBlock(centredLines("SHOW US\nSOME LOVE", 30, 35));
}

void PQRatingPromptController::setupPromptField() {
  prompt_field->setDrawBlock(centredLines("Your rating will make us happy\nand help others discover us!", 12, 18));
}

void PQRatingPromptController::setupRateButton() {
  rate_button_->setEnabledDrawBlock([](PQButton& b, Canvas& c, const Rect& r) {
    pq_draw_default_button(c, r, b.drawMode(), pq_localized_text("RATE Pressola"));
  });
}

void PQRatingPromptController::setupSkipButton() {
  // "SKIP" reads the same in every language.
  skip_button_->setEnabledDrawBlock([](PQButton& b, Canvas& c, const Rect& r) {
    pq_draw_arrow_button(c, r, b.drawMode(), PQPromptArrow::Forward, QStringLiteral("SKIP"));
  });
}

// The values are encoded one by one, so that an & inside one cannot start a new parameter. Version
// 2.1 without a sales channel gives "client=retail&version=2.1&sales-channel=", the last name
// staying with an empty value.
std::string PQRatingPromptController::ratingURLParameters() const {
  return "client=retail&version=" + pq_percent_encode_query_value(pq_prompt_version()) +
         "&sales-channel=" + pq_percent_encode_query_value(pq_sales_channel().value_or(""));
}

std::string PQRatingPromptController::server() const {
  auto host = pq_prompt_web_host(kRatingUseStagingKey);
  return host ? host->text : std::string();
}

std::optional<std::string> PQRatingPromptController::ratingURL() const {
  auto host = pq_prompt_web_host(kRatingUseStagingKey);
  if (!host) return std::nullopt;
  return host->url(kRatingPath + ratingURLParameters());
}

void PQRatingPromptController::rate_button(PQButton*) {
  // A further click after the end must not store, open or post anything again.
  if (hasEnded()) return;
  ModalSession::stop();
  pq_prompt_store_yes(kDidRateAppKey);
  // With no host the URL is none and no page opens, but the rating is still stored and the prompt
  // ends with 0.
  pq_prompt_open_page(ratingURL());
  pq_prompt_post_event("RatingAction", "RateApp");
  // Last, because the completion is the owner's code and may delete this controller.
  complete(0);
}

void PQRatingPromptController::skip_button(PQButton*) {
  if (hasEnded()) return;
  ModalSession::stop();
  PQUserDefaults::setDefaultsObject(PQScoreKeeper::sharedScoreKeeper()->savingLevel(), kLastKnownSavingsKey);
  pq_prompt_post_event("RatingAction", "NotNow");
  complete(1);
}
