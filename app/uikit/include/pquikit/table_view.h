#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "pquikit/color.h"
#include "pquikit/view.h"

class QScrollBar;
class QWheelEvent;

namespace pq::kit {

class TableView;

// What a table shows: the number of rows and a view for each row in sight.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int64_t numberOfRowsInTableView(TableView& table) = 0;
  // The view showing the row: one from makeViewWithIdentifier, or a new one whose
  // objectName is its identifier. The table owns it and sets its frame.
  virtual View* viewForRow(TableView& table, int64_t row) = 0;
};

// A list of rows of one height, top to bottom, scrolled vertically. It asks its data
// source for views only for the rows in sight; a row scrolled out of sight, or dropped
// by reloadData, waits for reuse under its identifier (the view's objectName), so a
// long list costs no more than a screenful. Rows are as wide as the table; a thin scroll
// bar floats over their right end while they do not fit; the mouse wheel scrolls. Main
// thread only.
class TableView : public View {
  Q_OBJECT

 public:
  explicit TableView(const Rect& frame = {});
  ~TableView() override;

  // Not owned; none shows no rows. Call reloadData after setting it.
  void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height);
  std::optional<Color> backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color);

  // Asks the data source again for the count and for every row in sight.
  void reloadData();
  int64_t numberOfRows() const { return rowCount_; }
  // A waiting view with this identifier, now the caller's to fill; none when none waits.
  View* makeViewWithIdentifier(const QString& identifier);
  // The view of a row in sight; none for a row out of sight.
  View* viewAtRow(int64_t row) const;
  // The rows in sight, top to bottom.
  std::vector<int64_t> rowsInSight() const;

  // How far the list is scrolled down from its top, in points; kept within
  // 0..maximumScrollOffset().
  double scrollOffset() const { return scrollOffset_; }
  void scrollTo(double offset);
  double maximumScrollOffset() const;
  QScrollBar& scrollBar() { return *scrollBar_; }

 protected:
  void draw(Canvas& canvas, const Rect& dirtyRect) override;
  void layoutSubviews() override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void tile();
  void recycle(View* view);
  void updateScrollBar();

  TableViewDataSource* dataSource_ = nullptr;
  double rowHeight_ = 20;
  std::optional<Color> backgroundColor_;
  int64_t rowCount_ = 0;
  double scrollOffset_ = 0;
  View* clip_;
  QScrollBar* scrollBar_;
  bool updatingScrollBar_ = false;
  std::map<int64_t, View*> rowViews_;
  std::multimap<QString, View*> waiting_;
};

}  // namespace pq::kit
