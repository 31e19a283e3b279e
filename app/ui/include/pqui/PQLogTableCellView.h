#pragma once

#include <QString>
#include <memory>
#include <string>

#include "pqcore/PQSkipRecord.h"
#include "pquikit/view.h"

class PQButton;

// One row of the skipped-files log: the file name on a button that reveals the photo in
// the file manager (its left half), and the reason to the right.
class PQLogTableCellView : public pq::kit::View {
  Q_OBJECT

 public:
  explicit PQLogTableCellView(const pq::kit::Rect& frame = {});
  ~PQLogTableCellView() override;

  const std::shared_ptr<const PQSkipRecord>& skipRecord() const { return skipRecord_; }
  // Redraws the row.
  void setSkipRecord(std::shared_ptr<const PQSkipRecord> record);

  PQButton* showInFinderButton() const { return showInFinderButton_; }
  // Shows the record's photo in the file manager.
  void showInFinderButtonAction(PQButton& sender);

  // A path or a name as shown and exported: each byte that is no part of well-formed
  // UTF-8 becomes U+FFFD.
  static QString displayText(const std::string& bytes);
  // The last path component, as displayText.
  static QString displayName(const std::string& path);

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<const PQSkipRecord> skipRecord_;
  PQButton* showInFinderButton_;
};
