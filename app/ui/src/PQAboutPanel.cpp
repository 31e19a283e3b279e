#include "pqui/PQAboutPanel.h"

#include <cmath>

#include "PQDialogSupport.h"
#include "pqcore/PQUtilities.h"
#include "pqservices/PQBundleInfo.h"
#include "pqui/PQButton.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQUIColors.h"
#include "pquikit/image_library.h"
#include "pquikit/modal.h"
#include "pquikit/text.h"
#include "pquikit/workspace.h"

using namespace pq::kit;

namespace {

constexpr Size kPanelSize{320, 220};
constexpr double kVersionY = 58;
constexpr double kCopyrightY = 40;
constexpr double kLinkY = 14;
constexpr double kLineHeight = 14;

TextAttributes about_text(Color color) { return pq_text("Roboto-Light", 10, color, 100); }

// A field's width for its one line of text, centred on the panel.
Rect centred_line(const QString& text, double y, double height) {
  // The colour does not affect the measure. A text 99.4 wide gives 100 + 1 = 101, and on the panel
  // of 320 its left edge is 160 - 50.5 = 109.5, rounded to 110.
  const double width = std::ceil(AttributedString(text, about_text(Color::white())).size().width) + 1;
  return {std::round(kPanelSize.width / 2 - width / 2), y, width, height};
}

}  // namespace

void PQAboutPanel::runPanelWithRefPoint(Point refPoint) {
  // The panel can live on the stack because the next call does not return until the modal session
  // has ended.
  PQAboutPanel panel;
  panel.runWithRefPoint(refPoint);
}

PQAboutPanel::PQAboutPanel() = default;

PQAboutPanel::~PQAboutPanel() {
  // The view pointers are set only by loadPanel, so without a window there is nothing to clear.
  if (!panel_) return;
  backgroundView_->clearBlocks();
  siteLinkButton_->clearBlocks();
  versionField_->setDrawBlock(nullptr);
  copyrightField_->setDrawBlock(nullptr);
}

QString PQAboutPanel::versionText() {
  return pq_fill_placeholders(pq_localized_text("VERSION %@ (build %@)"),
                              {QString::fromStdString(pq_bundle_value("CFBundleShortVersionString").value_or("")),
                               QString::fromStdString(pq_bundle_value("CFBundleVersion").value_or(""))});
}

std::string PQAboutPanel::aboutPageURL() {
  const std::string host = pq_web_host();
  // An empty result tells siteLinkButton to open nothing and just close the panel.
  if (host.empty()) return {};
  return "https://" + host + "/app_services/macapp/about";
}

void PQAboutPanel::loadPanel() {
  pq_register_image_drawings();
  panel_ = pq_make_dialog_window(kPanelSize, this);
  auto* content = new View(Rect({0, 0}, kPanelSize));
  panel_->setContentView(content);

  // Covers the whole panel and is added first, so the texts and the link lie above it and a click
  // on the bare background closes the panel.
  backgroundView_ = new PQButton(Rect({0, 0}, kPanelSize));
  backgroundView_->setNormalDrawBlock([](PQButton&, Canvas& canvas, const Rect& r) {
    if (auto image = ImageLibrary::named("about_panel")) canvas.drawImage(*image, r);
  });
  backgroundView_->setAction([this](PQButton&) { closeWindow(); });
  content->addSubview(backgroundView_);

  const QString version = versionText();
  versionField_ = new PQSimpleColorView(Rect(0, kVersionY, kPanelSize.width, kLineHeight));
  versionField_->setDrawBlock([version](PQSimpleColorView&, Canvas& canvas, const Rect& r) {
    const AttributedString text(version, about_text(Color::white()));
    const Size size = text.size();
    canvas.drawText(text, Rect(std::round(r.midX() - size.width / 2), r.maxY() - size.height, size.width + 1,
                               size.height));
  });
  content->addSubview(versionField_);

  const QString copyright = pq_localized_text("© The Pressola authors");
  copyrightField_ = new PQSimpleColorView(centred_line(copyright, kCopyrightY, kLineHeight));
  copyrightField_->setDrawBlock([copyright](PQSimpleColorView&, Canvas& canvas, const Rect& r) {
    const AttributedString text(copyright, about_text(Color::white()));
    canvas.drawText(text, Rect(r.x, r.maxY() - text.size().height, r.width, text.size().height));
  });
  content->addSubview(copyrightField_);

  const QString host = QString::fromStdString(pq_web_host());
  // Being only as wide as the host's name, the button leaves clicks beside it to the background.
  // It is 4 higher than a line, and the text is centred in that height.
  siteLinkButton_ = new PQButton(centred_line(host, kLinkY, kLineHeight + 4));
  PQButton::DrawBlock link = [host](PQButton& button, Canvas& canvas, const Rect& r) {
    const AttributedString text(host, about_text(pq_dialog_link_color(button.drawMode(), Color::white())));
    const double height = text.size().height;
    canvas.drawText(text, Rect(r.x, std::round(r.midY() - height / 2), r.width, height));
  };
  siteLinkButton_->setEnabledDrawBlock(link);
  siteLinkButton_->setAction([this](PQButton& sender) { siteLinkButton(sender); });
  // Without a web host there is nothing to link to.
  siteLinkButton_->setVisible(!host.isEmpty());
  content->addSubview(siteLinkButton_);
}

void PQAboutPanel::runWithRefPoint(Point refPoint) {
  if (running_) return;
  if (!panel_) loadPanel();
  pq_place_dialog(*panel_, refPoint);
  // Set before the session starts, because closeWindow, called from within it, stops the session
  // only while this is true.
  running_ = true;
  ModalSession::run(*panel_);
  running_ = false;
  // closeWindow has already hidden the panel; this covers a session that was ended in another way.
  panel_->orderOut();
}

void PQAboutPanel::closeWindow() {
  if (panel_) panel_->orderOut();
  if (running_) ModalSession::stop();
}

void PQAboutPanel::siteLinkButton(PQButton&) {
  const std::string url = aboutPageURL();
  if (!url.empty()) Workspace::shared().openURL(url);
  closeWindow();
}

std::optional<bool> PQAboutPanel::windowShouldClose(Window&) {
  closeWindow();
  // The window must not close by itself: closeWindow has hidden it and stopped the session, and
  // runWithRefPoint still uses panel_ once the session returns.
  return false;
}

std::optional<bool> PQAboutPanel::simulateAlternateButtonClick() {
  closeWindow();
  return true;
}
