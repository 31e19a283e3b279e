#include "pqui/PQSkippedLogWindow.h"

#include <QCollator>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "PQDialogSupport.h"
#include "pqcore/PQCompressionOperationResult.h"
#include "pqcore/PQSaveFile.h"
#include "pqcore/PQUtilities.h"
#include "pqui/PQButton.h"
#include "pqui/PQToggleButton.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQLogTableCellView.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQUIUtilities.h"
#include "pquikit/image_library.h"
#include "pquikit/modal.h"
#include "pquikit/panels.h"

using namespace pq::kit;

namespace {

constexpr Size kWindowSize{560, 420};
const Rect kTableFrame(20, 55, 520, 300);
constexpr double kRowHeight = 30;
constexpr double kHeaderHeight = 26;
constexpr double kTitleTop = 12;
constexpr double kNameLabelInset = 23;
constexpr double kReasonColumnInset = 18;
const char* const kRowIdentifier = "log_line";

Rect separator_frame() { return {kTableFrame.x, kTableFrame.maxY(), kTableFrame.width, 1}; }
Rect path_sort_frame() {
  return {kTableFrame.x, kTableFrame.maxY() + 1, kTableFrame.width / 2 + 14, kHeaderHeight};
}
Rect result_sort_frame() {
  const double x = kTableFrame.x + kTableFrame.width / 2 + kReasonColumnInset;
  return {x, kTableFrame.maxY() + 1, kTableFrame.maxX() - x, kHeaderHeight};
}
const Rect kSaveFrame(220, 12, 120, 34);
const Rect kCloseFrame(534, 394, 14, 14);

TextAttributes header_text(Color color) { return pq_text("Roboto-Light", 12, color); }

// A spreadsheet takes a cell beginning with one of these for a formula.
bool looks_like_formula(const std::string& cell) {
  return !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos;
}

std::string csv_cell(const std::string& text) {
  return stringByEscapingForCSV(looks_like_formula(text) ? "'" + text : text);
}

}  // namespace

void PQSkippedLogWindow::runDialogWithJobCounters(const PQJobCounters& counters, Point refPoint) {
  PQSkippedLogWindow window;
  window.setJobCounters(counters);
  window.runWithRefPoint(refPoint);
}

PQSkippedLogWindow::PQSkippedLogWindow() = default;

PQSkippedLogWindow::~PQSkippedLogWindow() {
  if (!window_) return;
  for (PQButton* button : {pathSortButton_, resultSortButton_, saveCSVButton_, closeButton_}) button->clearBlocks();
  view_->setDrawBlock(nullptr);
  tableView_->setDataSource(nullptr);
  window_->setDelegate(nullptr);
}

void PQSkippedLogWindow::setJobCounters(const PQJobCounters& counters) {
  jobCounters_ = counters.copy();
  sortedRecords_.reset();
  if (tableView_) tableView_->reloadData();
}

QString PQSkippedLogWindow::windowTitle() const {
  const size_t count = jobCounters_->skipRecords().value_or(PQSkipRecordList{}).size();
  if (count == 1) return pq_localized_text("One photo was skipped");
  return pq_fill_placeholders(pq_localized_text("%lu photos were skipped"), {QString::number(count)});
}

void PQSkippedLogWindow::makeWindow() {
  if (window_) return;
  pq_register_image_drawings();
  window_ = pq_make_dialog_window(kWindowSize, this);
  view_ = new PQSimpleColorView(Rect({0, 0}, kWindowSize));
  window_->setContentView(view_);

  tableView_ = new TableView(kTableFrame);
  tableView_->setRowHeight(kRowHeight);
  tableView_->setDataSource(this);
  view_->addSubview(tableView_);
  separatorView_ = new PQSimpleColorView(separator_frame());
  view_->addSubview(separatorView_);

  pathSortButton_ = new PQButton(path_sort_frame());
  // The shared drawing tells the name key by the empty text it carries.
  pathSortButton_->setRepresentedObject(std::string());
  pathSortButton_->setAction([this](PQButton& sender) { pathSortButton(sender); });
  resultSortButton_ = new PQButton(result_sort_frame());
  resultSortButton_->setAction([this](PQButton& sender) { resultSortButton(sender); });
  saveCSVButton_ = new PQButton(kSaveFrame);
  saveCSVButton_->setAction([this](PQButton& sender) { saveCSVButton(sender); });
  closeButton_ = new PQButton(kCloseFrame);
  closeButton_->setAction([this](PQButton& sender) { closeButton(sender); });
  for (PQButton* button : {pathSortButton_, resultSortButton_, saveCSVButton_, closeButton_}) view_->addSubview(button);
  // Named for tools that find controls by name (accessibility, tests on a real display).
  pathSortButton_->setObjectName(QStringLiteral("pathSortButton"));
  resultSortButton_->setObjectName(QStringLiteral("resultSortButton"));
  saveCSVButton_->setObjectName(QStringLiteral("saveCSVButton"));
  closeButton_->setObjectName(QStringLiteral("closeButton"));

  sortAscending_ = true;
  sortByPath_ = true;
  installButtonDrawings();
  separatorView_->setBackgroundColor(pq_darkLineColor());
  tableView_->setBackgroundColor(pq_darkWindowBackgroundColor());
  sortedRecords_.reset();
  tableView_->reloadData();

  view_->setDrawBlock([this](PQSimpleColorView&, Canvas& canvas, const Rect& r) {
    pq_draw_dialog_background(canvas, r);
    const AttributedString text(windowTitle(), pq_text("Roboto-Light", 12, pq_mediumTextColor(), 50, TextAlignment::Center));
    const double height = text.size().height;
    canvas.drawText(text, Rect(r.x, r.maxY() - kTitleTop - height, r.width, height));
  });
}

void PQSkippedLogWindow::installButtonDrawings() {
  PQButton::DrawBlock sortBlock = [this](PQButton& button, Canvas& canvas, const Rect& r) {
    const PQButtonDrawMode mode = button.drawMode();
    const Color color = pq_dialog_link_color(mode, pq_mediumTextColor());
    const bool nameKey = button.representedObject().has_value();
    const double inset = nameKey ? kNameLabelInset : 0;
    const QString label = nameKey ? pq_localized_text("FILE NAME") : pq_localized_text("REASON");
    const Rect labelRect(r.x + inset, r.y + 3, r.width - inset, r.height);
    drawInRectAndTruncateIfNeeded(canvas, label, header_text(color), labelRect);
    if (nameKey != sortByPath_) return;
    const std::string arrow =
        std::string(sortAscending_ ? "sort_order_ascending_" : "sort_order_descending_") + pq_picture_mode_suffix(mode);
    if (auto image = ImageLibrary::named(arrow)) {
      const double labelWidth = std::min(AttributedString(label, header_text(color)).size().width, labelRect.width);
      canvas.drawImage(*image, Point{std::round(labelRect.x + labelWidth) + 9,
                                     std::round(r.midY() - image->size().height / 2) + 1});
    }
  };
  for (PQButton* button : {pathSortButton_, resultSortButton_}) {
    button->setEnabledDrawBlock(sortBlock);
  }

  PQButton::DrawBlock saveBlock = [](PQButton& button, Canvas& canvas, const Rect& r) {
    const std::string name = std::string("skip_log_save_csv_") + pq_picture_mode_suffix(button.drawMode());
    if (auto image = ImageLibrary::named(name)) {
      const Size s = image->size();
      canvas.drawImage(*image, Point{std::round(r.midX() - s.width / 2), std::round(r.midY() - s.height / 2)});
    }
  };
  PQButton::DrawBlock closeBlock = [](PQButton& button, Canvas& canvas, const Rect& r) {
    const std::string name = std::string("skip_log_button_close_") + pq_picture_mode_suffix(button.drawMode());
    if (auto image = ImageLibrary::named(name)) {
      canvas.drawImage(*image, r.origin());
    }
  };
  for (auto [button, block] : {std::pair{saveCSVButton_, saveBlock}, std::pair{closeButton_, closeBlock}}) {
    button->setEnabledDrawBlock(block);
  }
}

void PQSkippedLogWindow::runWithRefPoint(Point refPoint) {
  if (running_) return;
  makeWindow();
  pq_place_dialog(*window_, refPoint);
  running_ = true;
  ModalSession::run(*window_);
  running_ = false;
  window_->orderOut();
}

const PQSkipRecordList& PQSkippedLogWindow::sortedRecords() {
  if (!sortedRecords_) sortedRecords_ = sortedRecordsByPath(sortByPath_, sortAscending_);
  return *sortedRecords_;
}

PQSkipRecordList PQSkippedLogWindow::sortedRecordsByPath(bool byPath, bool ascending) const {
  PQSkipRecordList records = jobCounters_->skipRecords().value_or(PQSkipRecordList{});
  QCollator collator{QLocale()};
  struct Key {
    QCollatorSortKey name;
    QCollatorSortKey reason;
    int32_t code;
  };
  std::vector<Key> keys;
  keys.reserve(records.size());
  for (const auto& record : records) {
    keys.push_back({collator.sortKey(PQLogTableCellView::displayName(record->path())),
                    collator.sortKey(QString::fromStdString(PQCompressionOperationResultString(record->operationResult()))),
                    record->operationResult()});
  }
  auto compare = [byPath](const Key& a, const Key& b) {
    if (!byPath && a.code != b.code) return a.reason.compare(b.reason);
    return a.name.compare(b.name);
  };
  std::vector<size_t> order(records.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) {
    return ascending ? compare(keys[i], keys[j]) < 0 : compare(keys[j], keys[i]) < 0;
  });
  PQSkipRecordList sorted;
  sorted.reserve(records.size());
  for (size_t i : order) sorted.push_back(records[i]);
  return sorted;
}

void PQSkippedLogWindow::sortingChanged() {
  if (pathSortButton_) pathSortButton_->update();
  if (resultSortButton_) resultSortButton_->update();
  sortedRecords_.reset();
  if (tableView_) tableView_->reloadData();
}

void PQSkippedLogWindow::pathSortButton(PQButton&) {
  if (sortByPath_) {
    sortAscending_ = !sortAscending_;
  } else {
    sortByPath_ = true;
  }
  sortingChanged();
}

void PQSkippedLogWindow::resultSortButton(PQButton&) {
  if (sortByPath_) {
    sortByPath_ = false;
  } else {
    sortAscending_ = !sortAscending_;
  }
  sortingChanged();
}

std::string PQSkippedLogWindow::composeCSVString() {
  std::string csv = "path, reason";
  for (const auto& record : sortedRecords()) {
    csv += '\n';
    csv += csv_cell(PQLogTableCellView::displayText(record->path()).toStdString());
    csv += ',';
    csv += PQCompressionOperationResultString(record->operationResult());
  }
  return csv;
}

QString PQSkippedLogWindow::suggestedCSVFileName(const QLocale& locale, const QDateTime& when) {
  QString name = pq_fill_placeholders(pq_localized_text("Pressola skipped images (%@)"),
                                      {locale.toString(when, QLocale::ShortFormat)});
  // A "/" would be a folder separator; ":" is kept out as well.
  name.replace(QLatin1Char(':'), QLatin1Char('.'));
  name.replace(QLatin1Char('/'), QLatin1Char('-'));
  // Said outright: the "." of the time would keep a panel from adding it.
  return name + QStringLiteral(".csv");
}

void PQSkippedLogWindow::saveCSVButton(PQButton&) {
  SavePanel panel;
  panel.setAllowedFileTypes({QStringLiteral("csv")});
  panel.setNameFieldStringValue(suggestedCSVFileName(QLocale(), QDateTime::currentDateTime()));
  if (panel.runModal() != kModalResponseOK) return;
  std::string reason;
  if (!pq_save_file(panel.path(), composeCSVString(), 0666, &reason)) pq_run_save_failure_alert(reason);
}

void PQSkippedLogWindow::closeButton(PQButton&) {
  if (running_) ModalSession::stop();
}

int64_t PQSkippedLogWindow::numberOfRowsInTableView(TableView&) {
  return static_cast<int64_t>(sortedRecords().size());
}

View* PQSkippedLogWindow::viewForRow(TableView& table, int64_t row) {
  auto* cell = qobject_cast<PQLogTableCellView*>(table.makeViewWithIdentifier(QString::fromLatin1(kRowIdentifier)));
  if (!cell) {
    cell = new PQLogTableCellView(Rect(0, 0, 10, 10));
    cell->setObjectName(QString::fromLatin1(kRowIdentifier));
  }
  const PQSkipRecordList& records = sortedRecords();
  if (row >= 0 && static_cast<size_t>(row) < records.size()) cell->setSkipRecord(records[static_cast<size_t>(row)]);
  return cell;
}

std::optional<bool> PQSkippedLogWindow::windowShouldClose(Window&) {
  if (closeButton_) closeButton(*closeButton_);
  return false;
}
