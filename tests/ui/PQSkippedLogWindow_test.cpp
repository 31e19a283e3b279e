// The skipped-files log: its title, sorting, rows, CSV text and saving, run modally with a
// scripted user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "modal_script.h"
#include "pqcore/PQCompressionOperationResult.h"
#include "pqcore/PQJobCounters.h"
#include "pqplatform/file_system.h"
#include "pqui/PQButton.h"
#include "pqui/PQLogTableCellView.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQSkippedLogWindow.h"
#include "pqui/PQUIColors.h"
#include "pquikit/modal.h"
#include "pquikit/panels.h"
#include "pquikit/workspace.h"
#include "recording_launcher.h"
#include "ui_fixture.h"
#include "ui_shots.h"
#include "window_system_events.h"

namespace {

using namespace pq::kit;
using pq::test::ModalScript;

constexpr int32_t kAlready = PQCompressionOperationResultAlreadyProcessed;  // "Image Already Processed"
constexpr int32_t kLoad = PQCompressionOperationResultLoadFailed;           // "Failed To LoadImageData"
constexpr int32_t kLocked = PQCompressionOperationResultFileLocked;         // "File Locked"

struct Skip {
  std::string path;
  int32_t code;
};

// A job's counters after these skips.
std::shared_ptr<PQJobCounters> counters_with(const std::vector<Skip>& skips) {
  auto counters = std::make_shared<PQJobCounters>();
  for (const Skip& s : skips) counters->didCompleteImageWithPath(s.path, s.code, {0, 0}, 0);
  return counters;
}

std::vector<std::string> paths_of(const PQSkipRecordList& records) {
  std::vector<std::string> paths;
  for (const auto& record : records) paths.push_back(record->path());
  return paths;
}

// The paths the table's rows show, top to bottom.
std::vector<std::string> shown_paths(TableView& table) {
  std::vector<std::string> paths;
  for (int64_t row : table.rowsInSight()) {
    auto* cell = qobject_cast<PQLogTableCellView*>(table.viewAtRow(row));
    paths.push_back(cell && cell->skipRecord() ? cell->skipRecord()->path() : "?");
  }
  return paths;
}

void click(QWidget* widget, QPoint at = {-1, -1}) {
  ASSERT_NE(widget, nullptr);
  QTest::mouseClick(widget, Qt::LeftButton, {}, at.x() < 0 ? widget->rect().center() : at);
}

// An RFC 4180 reader written from the format's grammar, apart from the writer: records
// end at CRLF or LF, fields at commas; a quoted field takes anything up to a lone quote,
// "" standing for one quote. Answers none for text that is not well formed.
std::optional<std::vector<std::vector<std::string>>> parse_csv(const std::string& text) {
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  size_t i = 0;
  bool fieldStart = true;
  while (i < text.size()) {
    const char c = text[i];
    if (fieldStart && c == '"') {
      ++i;
      for (;;) {
        if (i >= text.size()) return std::nullopt;  // unterminated
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            records.back().back() += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        records.back().back() += text[i++];
      }
      if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') return std::nullopt;
      fieldStart = false;
      continue;
    }
    if (c == '"') return std::nullopt;  // a quote inside an unquoted field
    if (c == ',') {
      records.back().emplace_back();
      fieldStart = true;
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r') ++i;
      records.emplace_back(1);
      fieldStart = true;
    } else if (c == '\r') {
      return std::nullopt;  // a bare CR outside quotes
    } else {
      records.back().back() += c;
      fieldStart = false;
    }
    ++i;
  }
  return records;
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class SkippedLogTest : public pq::test::UiTest {
 protected:
  void SetUp() override {
    Workspace::shared().setLauncher(launcher);
    char pattern[] = "/tmp/pq-skipped-log-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    Workspace::shared().setLauncher(Workspace::systemLauncher());
    SavePanel::setTestResponder(nullptr);
    Alert::setTestResponder(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::shared_ptr<pq::test::RecordingLauncher> launcher = std::make_shared<pq::test::RecordingLauncher>();
  std::string folder;
};

TEST_F(SkippedLogTest, TheTitleCountsTheSkippedPhotos) {
  const std::vector<std::pair<std::vector<Skip>, QString>> cases = {
      {{}, "0 photos were skipped"},
      {{{"/a.jpg", kLoad}}, "One photo was skipped"},
      {{{"/a.jpg", kLoad}, {"/b.jpg", kAlready}}, "2 photos were skipped"},
  };
  for (const auto& [skips, title] : cases) {
    PQSkippedLogWindow log;
    log.setJobCounters(*counters_with(skips));
    EXPECT_EQ(log.windowTitle(), title);
  }
}

TEST_F(SkippedLogTest, ShowsACopyOfTheCountersSoLaterSkipsDoNotReachIt) {
  auto job = counters_with({{"/a.jpg", kLoad}});
  PQSkippedLogWindow log;
  log.setJobCounters(*job);
  job->didCompleteImageWithPath("/b.jpg", kLocked, {0, 0}, 0);
  EXPECT_EQ(log.sortedRecords().size(), 1u);
  EXPECT_EQ(log.windowTitle(), "One photo was skipped");
}

TEST_F(SkippedLogTest, SortsByNameOrByReasonThenNameInOneDirectionKeepingTheJobsOrderForEqualRecords) {
  PQSkippedLogWindow log;
  // Two photos named b.jpg in different folders compare equal by name.
  log.setJobCounters(*counters_with({{"/z/b.jpg", kLocked},
                                    {"/x/c.jpg", kAlready},
                                    {"/y/a.jpg", kLoad},
                                    {"/w/b.jpg", kAlready},
                                    {"/v/d.jpg", kLocked}}));
  struct Case {
    bool byPath, ascending;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {true, true, {"/y/a.jpg", "/z/b.jpg", "/w/b.jpg", "/x/c.jpg", "/v/d.jpg"}},
      {true, false, {"/v/d.jpg", "/x/c.jpg", "/z/b.jpg", "/w/b.jpg", "/y/a.jpg"}},
      // "Failed To LoadImageData" < "File Locked" < "Image Already Processed"
      {false, true, {"/y/a.jpg", "/z/b.jpg", "/v/d.jpg", "/w/b.jpg", "/x/c.jpg"}},
      {false, false, {"/x/c.jpg", "/w/b.jpg", "/v/d.jpg", "/z/b.jpg", "/y/a.jpg"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paths_of(log.sortedRecordsByPath(c.byPath, c.ascending)), c.order) << c.byPath << c.ascending;
  }
}

TEST_F(SkippedLogTest, TheSortKeysToggleAsClickedAndTheRowsFollow) {
  PQSkippedLogWindow log;
  log.setJobCounters(*counters_with({{"/p/b.jpg", kLoad}, {"/p/a.jpg", kLocked}, {"/p/c.jpg", kAlready}}));
  struct Step {
    const char* click;
    bool byPath, ascending;
    std::vector<std::string> rows;
  };
  const std::vector<Step> steps = {
      {"start", true, true, {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}},
      {"FILE NAME", true, false, {"/p/c.jpg", "/p/b.jpg", "/p/a.jpg"}},
      {"REASON", false, false, {"/p/c.jpg", "/p/a.jpg", "/p/b.jpg"}},  // the direction is kept
      {"REASON", false, true, {"/p/b.jpg", "/p/a.jpg", "/p/c.jpg"}},
      {"FILE NAME", true, true, {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}},
  };
  ModalScript script([&] {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.click);
      if (step.click == std::string("FILE NAME")) click(log.pathSortButton());
      if (step.click == std::string("REASON")) click(log.resultSortButton());
      EXPECT_EQ(log.sortByPath(), step.byPath);
      EXPECT_EQ(log.sortAscending(), step.ascending);
      EXPECT_EQ(shown_paths(*log.tableView()), step.rows);
      EXPECT_EQ(paths_of(log.sortedRecords()), step.rows);
    }
    click(log.closeButton());
  });
  log.runWithRefPoint({720, 800});
  EXPECT_FALSE(log.window()->isVisible());
}

TEST_F(SkippedLogTest, TheCSVIsTheDisplayOrderAndReadsBackFieldForField) {
  PQSkippedLogWindow log;
  log.setJobCounters(*counters_with({
      {"/photos/a, b.jpg", kLoad},
      {"/photos/say \"cheese\".jpg", kLoad},
      {"/photos/line\nbreak.jpg", kLoad},
      {"/photos/=SUM(A1).jpg", kLoad},  // a real path begins with "/": left as it is
      {"@SUM(A1).jpg", kLoad},          // cells a spreadsheet would run get a leading "'"
      {"=1+1.jpg", kLoad},
      {"-2.jpg", kLoad},
      {"+3.jpg", kLoad},
      {"\tx.jpg", kLoad},
      {"\rx.jpg", kLoad},
      {"/photos/caf\xe9.jpg", kAlready},  // not UTF-8: the byte becomes U+FFFD
      {"/photos/\xe2\x82x.jpg", kAlready},  // cut short: each of its bytes
      {"/photos/plain.jpg", kLocked},
  }));
  const std::string csv = log.composeCSVString();
  EXPECT_EQ(csv.rfind("path, reason\n", 0), 0u);
  EXPECT_NE(csv.back(), '\n');
  EXPECT_NE(csv.find("\n/photos/plain.jpg,File Locked"), std::string::npos) << "a plain path stays unquoted";

  const auto records = parse_csv(csv);
  ASSERT_TRUE(records) << csv;
  std::vector<std::vector<std::string>> expected = {{"path", " reason"}};
  for (const auto& record : log.sortedRecords()) {
    std::string path = record->path();
    if (path == "/photos/caf\xe9.jpg") path = "/photos/caf\xef\xbf\xbd.jpg";
    if (path == "/photos/\xe2\x82x.jpg") path = "/photos/\xef\xbf\xbd\xef\xbf\xbdx.jpg";
    if (path.front() != '/') path = "'" + path;
    expected.push_back({path, PQCompressionOperationResultString(record->operationResult())});
  }
  EXPECT_EQ(*records, expected);
  ASSERT_EQ(expected.size(), 14u);

  PQSkippedLogWindow none;
  EXPECT_EQ(none.composeCSVString(), "path, reason");
}

TEST_F(SkippedLogTest, TheSuggestedNameHoldsNoFolderSeparatorOrColonInAnyLocale) {
  const QDateTime when(QDate(2025, 1, 2), QTime(13, 4));
  struct Case {
    const char* locale;
    const char* date;
    const char* time;
  };
  for (const Case& c : {Case{"en_US", "1-2-25", "1.04"}, Case{"de_DE", "02.01.25", "13.04"}}) {
    const QString name = PQSkippedLogWindow::suggestedCSVFileName(QLocale(c.locale), when);
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(name.startsWith("Pressola skipped images ("));
    EXPECT_TRUE(name.endsWith(").csv"));
    EXPECT_FALSE(name.contains('/'));
    EXPECT_FALSE(name.contains(':'));
    EXPECT_TRUE(name.contains(c.date));
    EXPECT_TRUE(name.contains(c.time));
  }
}

TEST_F(SkippedLogTest, SavesTheCSVWhereTheUserChoseAndACancelledPanelDoesNothing) {
  PQSkippedLogWindow log;
  log.setJobCounters(*counters_with({{"/p/b.jpg", kLoad}, {"/p/a.jpg", kLocked}}));
  const std::string target = folder + "/skipped.csv";
  std::vector<SavePanel> asked;
  std::optional<std::string> choice;
  SavePanel::setTestResponder([&](const SavePanel& panel) {
    asked.push_back(panel);
    return choice;
  });
  Alert::setTestResponder([](const Alert& alert) {
    ADD_FAILURE() << "alert: " << alert.informativeText().toStdString();
    return kAlertFirstButtonReturn;
  });
  ModalScript script([&] {
    click(log.saveCSVButton());  // cancelled
    EXPECT_FALSE(std::filesystem::exists(target));
    choice = target;
    click(log.saveCSVButton());
    EXPECT_TRUE(log.window()->isVisible());
    click(log.closeButton());
  });
  log.runWithRefPoint({});
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].allowedFileTypes(), std::vector<QString>{"csv"});
  EXPECT_TRUE(asked[0].nameFieldStringValue().startsWith("Pressola skipped images ("));
  EXPECT_EQ(read_bytes(target), "path, reason\n/p/a.jpg,File Locked\n/p/b.jpg,Failed To LoadImageData");
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::others_write,
            std::filesystem::perms::none)
      << "0666 less the umask";
}

TEST_F(SkippedLogTest, AFailedSaveShowsTheAlertWithTheReasonAndLeavesTheOldFileAndTheWindow) {
  PQSkippedLogWindow log;
  log.setJobCounters(*counters_with({{"/p/a.jpg", kLoad}}));
  const std::string target = folder + "/skipped.csv";
  const std::string old = "old,list\n\x01\x02";
  std::ofstream(target, std::ios::binary) << old;
  SavePanel::setTestResponder([&](const SavePanel&) { return std::optional<std::string>(target); });

  QString message, informative;
  std::vector<QString> buttons;
  bool windowStayed = false;
  std::unique_ptr<ModalScript> alertScript;
  ModalScript script([&] {
    // The alert runs in a session of its own, inside the window's.
    alertScript = std::make_unique<ModalScript>([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      message = box->text();
      informative = box->informativeText();
      for (QAbstractButton* button : box->buttons()) buttons.push_back(button->text());
      EXPECT_FALSE(pq::test::writeUiShot(*box, "skipped_log_save_alert").empty());
      click(box->buttons().front());
    });
    {
      pq::fs::ScopedFaultHook hook([](pq::fs::Call call) { return call == pq::fs::Call::RenameAt ? EACCES : 0; });
      click(log.saveCSVButton());
    }
    windowStayed = log.window()->isVisible() && ModalSession::isOpen();
    click(log.closeButton());
  });
  log.runWithRefPoint({});
  EXPECT_EQ(message, "Can't Save Log File");
  EXPECT_EQ(informative, "Pressola faild to save the log file becaue Permission denied");
  EXPECT_EQ(buttons, std::vector<QString>{"OK"});
  EXPECT_TRUE(windowStayed);
  EXPECT_EQ(read_bytes(target), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
      << "no temporary left";
}

TEST_F(SkippedLogTest, ARowsNameRevealsThePhotoAndTheRowsDrawNameAndReasonInTheirColumns) {
  PQSkippedLogWindow log;
  const std::string odd = "/photos/caf\xe9.jpg";
  log.setJobCounters(*counters_with({{odd, kAlready}}));
  QImage shot;
  ModalScript script([&] {
    auto* cell = qobject_cast<PQLogTableCellView*>(log.tableView()->viewAtRow(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->frame(), Rect(0, 270, 520, 30));
    EXPECT_EQ(cell->showInFinderButton()->frame(), Rect(0, 0, 274, 30));
    click(cell->showInFinderButton(), QPoint(40, 15));
    click(cell, QPoint(400, 15));  // the reason's half reveals nothing
    shot = pq::test::renderWidget(*cell, 1);
    click(log.closeButton());
  });
  log.runWithRefPoint({});
  EXPECT_EQ(launcher->shownItems, (std::vector<QStringList>{{"file:///photos/caf%E9.jpg"}}));
  EXPECT_EQ(PQLogTableCellView::displayName(odd), QString::fromUtf8("caf\xef\xbf\xbd.jpg"));

  // Ink of the name right of the glass and of the reason right of the middle; the bottom
  // line in the dark line colour.
  auto inkIn = [&](int x0, int x1) {
    int ink = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = 5; y < 25; ++y) ink += shot.pixel(x, y) != pq_darkWindowBackgroundColor().toQt().rgb();
    return ink;
  };
  EXPECT_GT(inkIn(0, 16), 0);      // the glass
  EXPECT_GT(inkIn(23, 80), 0);     // the name
  EXPECT_EQ(inkIn(100, 278), 0);   // nothing between
  EXPECT_GT(inkIn(278, 400), 0);   // the reason
  EXPECT_EQ(shot.pixel(200, 29), pq_darkLineColor().toQt().rgb());
}

TEST_F(SkippedLogTest, ManyRowsCostOnlyTheRowsInSight) {
  std::vector<Skip> skips;
  for (int i = 0; i < 10000; ++i) skips.push_back({"/p/photo" + std::to_string(100000 + i) + ".jpg", kLoad});
  PQSkippedLogWindow log;
  log.setJobCounters(*counters_with(skips));
  ModalScript script([&] {
    TableView& table = *log.tableView();
    EXPECT_EQ(table.numberOfRows(), 10000);
    EXPECT_EQ(table.rowsInSight().size(), 10u);
    table.scrollTo(table.maximumScrollOffset());
    EXPECT_EQ(shown_paths(table).back(), "/p/photo109999.jpg");
    EXPECT_LE(table.findChildren<PQLogTableCellView*>().size(), 11);
    table.scrollTo(0);
    click(log.closeButton());
  });
  log.runWithRefPoint({});
}

TEST_F(SkippedLogTest, IsPlacedByItsTopCentreAndTheWindowSystemsCloseClosesIt) {
  for (Point refPoint : {Point{720, 800}, Point{0, 0}}) {
    PQSkippedLogWindow log;
    log.setJobCounters(*counters_with({{"/a.jpg", kLoad}}));
    ModalScript script([&] {
      EXPECT_EQ(log.window()->frame(), refPoint.x ? Rect(440, 380, 560, 420) : Rect(440, 240, 560, 420));
      pq::test::close_from_window_system(*log.window());
    });
    log.runWithRefPoint(refPoint);
    EXPECT_FALSE(log.window()->isVisible());
  }
}

TEST_F(SkippedLogTest, Screenshots) {
  std::vector<Skip> many;
  const int32_t codes[] = {kLoad, kAlready, kLocked, PQCompressionOperationResultHighlyCompressed,
                           PQCompressionOperationResultMegapixelLimit};
  for (int i = 0; i < 14; ++i)
    many.push_back({"/home/user/Pictures/Holiday 2024/IMG_" + std::to_string(4810 + i * 7) + ".jpg", codes[i % 5]});
  many.push_back({"/home/user/Pictures/a photo with a very long name that the row has to cut short.jpg", kLoad});
  struct Shot {
    const char* name;
    std::vector<Skip> skips;
  };
  for (const Shot& s : {Shot{"skipped_log_empty", {}},
                        Shot{"skipped_log_one", {{"/home/user/Pictures/broken.jpg", kLoad}}},
                        Shot{"skipped_log_many", many}}) {
    PQSkippedLogWindow log;
    log.setJobCounters(*counters_with(s.skips));
    ModalScript script([&] {
      if (!s.skips.empty()) log.tableView()->viewAtRow(0)->findChild<PQButton*>()->setMouseOver(true);
      EXPECT_FALSE(pq::test::writeUiShot(*log.window(), s.name).empty());
      click(log.closeButton());
    });
    log.runWithRefPoint({});
  }
}

}  // namespace
