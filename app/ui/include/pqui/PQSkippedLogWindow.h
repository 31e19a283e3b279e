#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "pqcore/PQJobCounters.h"
#include "pqui/PQWindow.h"
#include "pquikit/table_view.h"

class PQButton;
class PQSimpleColorView;

// The log of the photos a run skipped, with the reason for each: sortable by file name or
// by reason, a click on a name reveals the photo in the file manager, and SAVE CSV writes
// the list as shown. A modal window of its own for one showing, over a copy of the job's
// counters. Main thread only.
class PQSkippedLogWindow final : public PQWindowDelegate, public pq::kit::TableViewDataSource {
 public:
  // Shows the counters' skip records modally and returns when the user closes the
  // window. With refPoint.x not 0 the window's top centre goes there; else it is centred.
  static void runDialogWithJobCounters(const PQJobCounters& counters, pq::kit::Point refPoint);

  PQSkippedLogWindow();
  ~PQSkippedLogWindow() override;

  // Keeps a copy: later changes to the job do not reach the window.
  void setJobCounters(const PQJobCounters& counters);
  const std::shared_ptr<PQJobCounters>& jobCounters() const { return jobCounters_; }

  // Builds the window once, places it, runs it modally and orders it out after.
  void runWithRefPoint(pq::kit::Point refPoint);
  void makeWindow();

  // "One photo was skipped", else "%lu photos were skipped" with the count (localized).
  QString windowTitle() const;

  // The display order, made on first use from the current sort and kept until it changes.
  const PQSkipRecordList& sortedRecords();
  // The counters' records by file name or by reason (then by file name), ascending or
  // descending, compared in the user's locale; records that compare equal keep the job's
  // order.
  PQSkipRecordList sortedRecordsByPath(bool byPath, bool ascending) const;
  // Redraws the sort buttons, drops the display order and reloads the table.
  void sortingChanged();
  bool sortByPath() const { return sortByPath_; }
  bool sortAscending() const { return sortAscending_; }

  // "path, reason", then a line per record in the display order: the path as a CSV field
  // and the reason text; no line ending after the last. UTF-8.
  std::string composeCSVString();
  // The name proposed for the CSV: "Pressola skipped images (date time).csv" in the
  // locale's short formats, with no "/" (made "-") or ":" (made ".") in it.
  static QString suggestedCSVFileName(const QLocale& locale, const QDateTime& when);

  // Actions. The name key toggles the direction when active, else becomes active; the
  // reason key likewise.
  void pathSortButton(PQButton& sender);
  void resultSortButton(PQButton& sender);
  // Asks where to save the CSV; an alert tells of a failure and the window stays.
  void saveCSVButton(PQButton& sender);
  void closeButton(PQButton& sender);

  // The window's parts; none before makeWindow.
  PQWindow* window() const { return window_.get(); }
  PQSimpleColorView* view() const { return view_; }
  pq::kit::TableView* tableView() const { return tableView_; }
  PQButton* pathSortButton() const { return pathSortButton_; }
  PQButton* resultSortButton() const { return resultSortButton_; }
  PQButton* saveCSVButton() const { return saveCSVButton_; }
  PQButton* closeButton() const { return closeButton_; }
  PQSimpleColorView* separatorView() const { return separatorView_; }

  // TableViewDataSource: rows reuse views under "log_line".
  int64_t numberOfRowsInTableView(pq::kit::TableView& table) override;
  pq::kit::View* viewForRow(pq::kit::TableView& table, int64_t row) override;

  // The window system's close is the close button's.
  std::optional<bool> windowShouldClose(pq::kit::Window& window) override;

 private:
  void installButtonDrawings();

  std::unique_ptr<PQWindow> window_;
  // Views of the window, which owns them.
  PQSimpleColorView* view_ = nullptr;
  pq::kit::TableView* tableView_ = nullptr;
  PQButton* pathSortButton_ = nullptr;
  PQButton* resultSortButton_ = nullptr;
  PQButton* saveCSVButton_ = nullptr;
  PQButton* closeButton_ = nullptr;
  PQSimpleColorView* separatorView_ = nullptr;

  std::shared_ptr<PQJobCounters> jobCounters_ = std::make_shared<PQJobCounters>();
  std::optional<PQSkipRecordList> sortedRecords_;
  bool sortByPath_ = true;
  bool sortAscending_ = true;
  bool running_ = false;
};
