#include "pquikit/table_view.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <set>

#include "ui_test_support.h"

namespace {

using namespace pq::kit;

// Rows that remember what they show; counts the views it had to make.
class Rows : public TableViewDataSource {
 public:
  class Row : public View {
   public:
    int64_t shows = -1;
  };

  int64_t count = 0;
  int made = 0;
  std::vector<int64_t> asked;

  int64_t numberOfRowsInTableView(TableView&) override { return count; }
  View* viewForRow(TableView& table, int64_t row) override {
    asked.push_back(row);
    auto* view = static_cast<Row*>(table.makeViewWithIdentifier("row"));
    if (!view) {
      view = new Row;
      view->setObjectName("row");
      ++made;
    }
    view->shows = row;
    return view;
  }
};

// A table 200 x 100 over `count` rows of the height.
struct Listing {
  Listing(double rowHeight, int64_t count) {
    rows.count = count;
    table.setRowHeight(rowHeight);
    table.setDataSource(&rows);
    table.reloadData();
  }
  Rows rows;
  TableView table{Rect(0, 0, 200, 100)};
};

int64_t shown(const TableView& table, int64_t row) {
  auto* view = static_cast<Rows::Row*>(table.viewAtRow(row));
  return view ? view->shows : -1;
}

TEST(TableView, MakesViewsOnlyForTheRowsInSightTopDownAndReusesThemAsItScrolls) {
  Listing listing(30, 10000);
  TableView& table = listing.table;
  Rows& rows = listing.rows;

  // 100 points show rows 0..3, the fourth in part; row 0's top is the table's top.
  EXPECT_EQ(table.rowsInSight(), (std::vector<int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(table.viewAtRow(0)->frame(), Rect(0, 70, 200, 30));
  EXPECT_EQ(table.viewAtRow(3)->frame(), Rect(0, -20, 200, 30));
  EXPECT_EQ(rows.made, 4);
  EXPECT_EQ(table.maximumScrollOffset(), 10000 * 30 - 100);
  EXPECT_TRUE(table.scrollBar().isVisibleTo(&table));

  table.scrollTo(45);  // rows 1 (half) to 4 (a third)
  EXPECT_EQ(table.rowsInSight(), (std::vector<int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(table.viewAtRow(1)->frame(), Rect(0, 85, 200, 30));
  EXPECT_EQ(shown(table, 4), 4);
  EXPECT_EQ(rows.made, 4);  // row 0's view came back as row 4's

  table.scrollTo(5000 * 30);
  EXPECT_EQ(table.rowsInSight(), (std::vector<int64_t>{5000, 5001, 5002, 5003}));
  table.scrollTo(1e12);  // held at the end: the last row's bottom at the table's bottom
  EXPECT_EQ(table.scrollOffset(), table.maximumScrollOffset());
  EXPECT_EQ(table.viewAtRow(9999)->frame(), Rect(0, 0, 200, 30));
  table.scrollTo(-5);
  EXPECT_EQ(table.scrollOffset(), 0);
  EXPECT_LE(rows.made, 5);
}

TEST(TableView, ReloadingAsksAgainAndKeepsTheScrollWithinTheNewRows) {
  Listing listing(25, 40);
  TableView& table = listing.table;
  Rows& rows = listing.rows;
  table.scrollTo(500);
  rows.asked.clear();
  rows.count = 6;  // 150 points of rows: 50 to scroll
  table.reloadData();
  EXPECT_EQ(table.scrollOffset(), 50);
  EXPECT_EQ(rows.asked, (std::vector<int64_t>{2, 3, 4, 5}));

  rows.count = 2;
  table.reloadData();
  EXPECT_EQ(table.scrollOffset(), 0);
  EXPECT_EQ(table.rowsInSight(), (std::vector<int64_t>{0, 1}));
  EXPECT_FALSE(table.scrollBar().isVisibleTo(&table));

  rows.count = 0;
  table.reloadData();
  EXPECT_TRUE(table.rowsInSight().empty());
  table.setDataSource(nullptr);
  table.reloadData();
  EXPECT_EQ(table.numberOfRows(), 0);
}

TEST(TableView, TheWheelAndTheScrollBarScrollAndAResizeShowsMoreRows) {
  Listing listing(20, 50);
  TableView& table = listing.table;
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));

  QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  // As the window system sends it (only then is it handed up from the row).
  QSpontaneKeyEvent::setSpontaneous(&down);
  QCoreApplication::instance()->notify(table.viewAtRow(0), &down);
  EXPECT_EQ(table.scrollOffset(), 48);
  EXPECT_EQ(table.scrollBar().value(), 48);

  table.scrollBar().setValue(300);
  EXPECT_EQ(table.scrollOffset(), 300);
  EXPECT_EQ(table.rowsInSight().front(), 15);

  table.setFrameSize({200, 300});
  EXPECT_EQ(table.rowsInSight().size(), 15u);
  EXPECT_EQ(table.viewAtRow(table.rowsInSight().front())->frame().width, 200);
}

}  // namespace
