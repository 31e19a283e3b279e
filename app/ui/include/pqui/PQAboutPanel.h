#pragma once

#include <QString>
#include <memory>
#include <string>

#include "pqui/PQWindow.h"
#include "pquikit/geometry.h"

class PQButton;
class PQSimpleColorView;

// The About panel: the emblem and name, "VERSION x (build y)", the copyright notice and a
// link to the About page on the maker's web site. A click on its ground, Escape or the
// window system's close closes it. A new panel object and window for every showing.
// Main thread only.
class PQAboutPanel final : public PQWindowDelegate {
 public:
  // Shows a new panel modally and returns when it is closed. With refPoint.x not 0 the
  // panel's top centre goes there; else it is centred.
  static void runPanelWithRefPoint(pq::kit::Point refPoint);

  PQAboutPanel();
  ~PQAboutPanel() override;

  void runWithRefPoint(pq::kit::Point refPoint);
  // Orders the panel out and ends the modal run.
  void closeWindow();
  // Opens the About page in the browser, then closes the panel.
  void siteLinkButton(PQButton& sender);

  // "VERSION %@ (build %@)" with the build's version and build number (localized).
  static QString versionText();
  // "https://" + the web host + "/app_services/macapp/about"; empty while the web host
  // is off.
  static std::string aboutPageURL();

  // The panel's parts; none before runWithRefPoint.
  PQWindow* panel() const { return panel_.get(); }
  PQButton* backgroundView() const { return backgroundView_; }
  PQSimpleColorView* versionField() const { return versionField_; }
  PQSimpleColorView* copyrightField() const { return copyrightField_; }
  PQButton* siteLinkButton() const { return siteLinkButton_; }

  // PQWindowDelegate: the window system's close and Escape close the panel.
  std::optional<bool> windowShouldClose(pq::kit::Window& window) override;
  std::optional<bool> simulateAlternateButtonClick() override;

 private:
  void loadPanel();

  std::unique_ptr<PQWindow> panel_;
  // Views of the panel, which owns them.
  PQButton* backgroundView_ = nullptr;
  PQSimpleColorView* versionField_ = nullptr;
  PQSimpleColorView* copyrightField_ = nullptr;
  PQButton* siteLinkButton_ = nullptr;
  bool running_ = false;
};
