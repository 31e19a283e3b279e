/*
 * Shows a scrolling list that keeps views only for the rows in sight. reloadData asks the data
 * source for the row count; scrolling, resizing and reloading then all end in tile(), which
 * recycles rows that left and requests views for those that came in. The scroll offset is measured
 * in points from the top of the content and is clamped to its range before tiling.
 */
#include "pquikit/table_view.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "pquikit/canvas.h"

namespace pq::kit {

namespace {

constexpr double kScrollBarWidth = 8;
// A wheel's notch (120 units) scrolls this far when the device gives no pixel distance.
constexpr double kPointsPerNotch = 48;

const char* const kScrollBarStyle =
    "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
    "QScrollBar::handle:vertical { background: rgba(144, 147, 167, 128); border-radius: 3px;"
    " min-height: 24px; margin: 1px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

}  // namespace

TableView::TableView(const Rect& frame) : View(frame), clip_(new View(frame.bounds())) {
  clip_->setAutoresizingMask(WidthSizable | HeightSizable);
  addSubview(clip_);
  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setStyleSheet(QString::fromLatin1(kScrollBarStyle));
  scrollBar_->setFocusPolicy(Qt::NoFocus);
  scrollBar_->hide();
  connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
    if (!updatingScrollBar_) scrollTo(value);
  });
}

TableView::~TableView() = default;

void TableView::setRowHeight(double height) {
  // A positive height must be kept, because tile() divides by it.
  if (height <= 0 || height == rowHeight_) return;
  rowHeight_ = height;
  reloadData();
}

void TableView::setBackgroundColor(std::optional<Color> color) {
  backgroundColor_ = color;
  update();
}

void TableView::reloadData() {
  // All views go back to the waiting pool, so the data source is asked again for each row in sight
  // and can refill reused views.
  for (auto& [row, view] : rowViews_) recycle(view);
  rowViews_.clear();
  rowCount_ = dataSource_ ? std::max<int64_t>(0, dataSource_->numberOfRowsInTableView(*this)) : 0;
  scrollOffset_ = std::clamp(scrollOffset_, 0.0, maximumScrollOffset());
  updateScrollBar();
  tile();
}

// Hands over a waiting view and removes it from the pool, so it cannot serve two rows. It is still
// hidden; tile() shows it once it is returned for a row.
View* TableView::makeViewWithIdentifier(const QString& identifier) {
  auto found = waiting_.find(identifier);
  if (found == waiting_.end()) return nullptr;
  View* view = found->second;
  waiting_.erase(found);
  return view;
}

View* TableView::viewAtRow(int64_t row) const {
  auto found = rowViews_.find(row);
  return found == rowViews_.end() ? nullptr : found->second;
}

std::vector<int64_t> TableView::rowsInSight() const {
  std::vector<int64_t> rows;
  for (const auto& [row, view] : rowViews_) rows.push_back(row);
  return rows;
}

double TableView::maximumScrollOffset() const {
  // Ten rows of 20 in a height of 150 can scroll by 50; rows that all fit give 0.
  return std::max(0.0, static_cast<double>(rowCount_) * rowHeight_ - bounds().height);
}

void TableView::scrollTo(double offset) {
  offset = std::clamp(offset, 0.0, maximumScrollOffset());
  if (offset == scrollOffset_) return;
  scrollOffset_ = offset;
  updateScrollBar();
  tile();
}

void TableView::tile() {
  const double height = bounds().height;
  // This empty range stands when there is nothing to show, and makes the loop below recycle every
  // view.
  int64_t first = 0, last = -1;
  if (rowCount_ > 0 && height > 0) {
    // With rows of 20, height 100 and offset 30, the first row is 1 and the last is ceil(6.5) - 1
    // = 6, both partly visible.
    first = static_cast<int64_t>(std::floor(scrollOffset_ / rowHeight_));
    // A row whose top edge is exactly at the bottom is not in sight.
    last = std::min(rowCount_ - 1, static_cast<int64_t>(std::ceil((scrollOffset_ + height) / rowHeight_)) - 1);
  }
  // Recycling comes before new rows are requested, so the data source can reuse the views just
  // released.
  for (auto it = rowViews_.begin(); it != rowViews_.end();) {
    if (it->first < first || it->first > last) {
      recycle(it->second);
      it = rowViews_.erase(it);
    } else {
      ++it;
    }
  }
  // The scroll bar floats over the rows' right end, so the columns never move.
  const double width = bounds().width;
  for (int64_t row = first; row <= last; ++row) {
    View* view = viewAtRow(row);
    if (!view) {
      view = dataSource_->viewForRow(*this, row);
      if (!view) continue;
      rowViews_[row] = view;
      if (view->parentWidget() != clip_) clip_->addSubview(view);
      view->show();
    }
    // Rows count from the top but y points up. With the numbers above, row 1 gets y = 100 - 40 +
    // 30 = 90, so its upper half lies above the view. Rows already shown are moved here too.
    view->setFrame({0, height - static_cast<double>(row + 1) * rowHeight_ + scrollOffset_, width, rowHeight_});
  }
}

void TableView::recycle(View* view) {
  view->hide();
  // The object name is the reuse key, so a view is found again only under the identifier it
  // carries as its name.
  waiting_.insert({view->objectName(), view});
}

void TableView::updateScrollBar() {
  const double maximum = maximumScrollOffset();
  // The bar holds whole numbers: an offset of 10.4 sets it to 10. Without this flag its
  // valueChanged would scroll back to 10 and lose the fraction.
  updatingScrollBar_ = true;
  scrollBar_->setRange(0, static_cast<int>(std::ceil(maximum)));
  scrollBar_->setPageStep(static_cast<int>(bounds().height));
  scrollBar_->setSingleStep(static_cast<int>(rowHeight_));
  scrollBar_->setValue(static_cast<int>(std::lround(scrollOffset_)));
  updatingScrollBar_ = false;
  placeChildWidget(scrollBar_, {bounds().width - kScrollBarWidth, 0, kScrollBarWidth, bounds().height});
  scrollBar_->setVisible(maximum > 0);
  scrollBar_->raise();
}

void TableView::layoutSubviews() {
  // A taller view lowers the maximum offset, so the old one may now be out of range.
  scrollOffset_ = std::clamp(scrollOffset_, 0.0, maximumScrollOffset());
  updateScrollBar();
  tile();
}

void TableView::wheelEvent(QWheelEvent* event) {
  const double delta = !event->pixelDelta().isNull() ? event->pixelDelta().y()
                                                     : event->angleDelta().y() / 120.0 * kPointsPerNotch;
  // With nothing to scroll, the event is ignored so that Qt can offer it to the parent widget.
  if (delta == 0 || maximumScrollOffset() == 0) {
    event->ignore();
    return;
  }
  // A positive delta moves towards the top; one full notch of 120 units lowers the offset by 48.
  scrollTo(scrollOffset_ - delta);
  event->accept();
}

void TableView::draw(Canvas& canvas, const Rect&) {
  if (backgroundColor_) canvas.fill(bounds(), *backgroundColor_);
}

}  // namespace pq::kit
