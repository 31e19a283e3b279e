// The main screen end to end on a real X server, tried as a new user would: copies of the
// shared photos (some in a subfolder), a text file named x.jpg and a cut-off JPEG are
// dragged from another program onto the main window with the X pointer, and the real core
// and engine optimize them: first into an export folder, then in place after the
// replacement warning's OK. The host (main_screen_e2e_host.cpp) shows the screen, prints
// what the test checks against the files, and grabs the screen at every state into
// ui-shots/e2e-*.png; a click on the badge's skipped line opens the skipped-files window.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pqcore/PQPresentationImage.h"
#include "pqui/PQMainProgressDisplay.h"
#include "x11/x11_support.h"

namespace {

namespace fs = std::filesystem;
using pq::test::xdotool;

std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool decodable(const std::string& bytes) {
  const std::span<const uint8_t> jpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return pq_jpeg_data_size(jpeg) && resizedImageWithSize(jpeg, {32, 32}, 1) != nullptr;
}

std::vector<std::string> fields(const QString& line, QChar separator) {
  std::vector<std::string> out;
  for (const QString& field : line.split(separator)) out.push_back(field.toStdString());
  return out;
}

// A program of the test's, its standard output read line by line.
class Child {
 public:
  Child() {
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
      buffer_ += process_.readAllStandardOutput();
      for (qsizetype end; (end = buffer_.indexOf('\n')) >= 0; buffer_.remove(0, end + 1))
        lines_.push_back(QString::fromUtf8(buffer_.left(end)));
    });
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  }
  ~Child() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
  }

  void start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    process_.setProcessEnvironment(environment);
    process_.start(program, arguments);
    EXPECT_TRUE(process_.waitForStarted(10000)) << program.toStdString();
  }

  // The first line beginning with the word after those already taken, without the word.
  std::optional<QString> next(const QString& word, int timeoutMs) {
    const QString prefix = word + ' ';
    std::optional<QString> found;
    (void)QTest::qWaitFor(
        [&] {
          for (; taken_ < lines_.size(); ++taken_) {
            if (lines_[taken_] == word || lines_[taken_].startsWith(prefix)) {
              found = lines_[taken_].mid(prefix.size());
              ++taken_;
              return true;
            }
          }
          return process_.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return found;
  }

  // Every line with the word so far, without it.
  std::vector<QString> all(const QString& word) const {
    std::vector<QString> out;
    for (const QString& line : lines_)
      if (line.startsWith(word + ' ')) out.push_back(line.mid(word.size() + 1));
    return out;
  }

  void write(const char* text) { process_.write(text); }
  bool finish(int timeoutMs) {
    (void)QTest::qWaitFor([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
    return process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit &&
           process_.exitCode() == 0;
  }

 private:
  QProcess process_;
  QByteArray buffer_;
  std::vector<QString> lines_;
  size_t taken_ = 0;
};

void x_click(int x, int y) { xdotool({"mousemove", QString::number(x), QString::number(y), "click", "1"}); }

// What a completed run reported.
struct RunReport {
  uint64_t itemsIn = 0, itemsOut = 0, bytesIn = 0, bytesOut = 0, skipped = 0;
  std::map<std::string, std::string> skips;  // path: reason
  std::vector<std::string> gauge;
  uint64_t badgeCount = 0;
  int badgeX = 0, badgeY = 0;
  std::map<std::string, std::string> skipLog;  // file name: reason
};

class MainScreenEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform on an X server";
    if (!fs::is_directory(PQ_PHOTOS_DIR)) GTEST_SKIP() << "the test photos are missing at " PQ_PHOTOS_DIR;
    char pattern[] = "/tmp/pq-main-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    input = root / "Holiday";
    fs::create_directories(input / "More");
    int n = 0;
    for (const auto& entry : fs::directory_iterator(PQ_PHOTOS_DIR)) {
      if (entry.path().extension() != ".jpg") continue;
      const fs::path to = (n++ % 3 == 2 ? input / "More" : input) / entry.path().filename();
      fs::copy_file(entry.path(), to);
      // The shared photos are read-only; a user's own are not.
      fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
      photos.push_back(to);
    }
    ASSERT_GE(photos.size(), 3u);
    std::ofstream(input / "x.jpg") << "a text file named like a photo\n";
    const std::string whole = bytes_of(photos.front());
    std::ofstream(input / "truncated.jpg", std::ios::binary) << whole.substr(0, whole.size() / 3);
    for (const auto& entry : fs::recursive_directory_iterator(input))
      if (entry.is_regular_file()) originals[entry.path()] = bytes_of(entry.path());

    environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"config", "data", "state", "home"}) fs::create_directories(root / name);
    environment.insert("HOME", QString::fromStdString((root / "home").string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((root / "config").string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString((root / "data").string()));
    environment.insert("XDG_STATE_HOME", QString::fromStdString((root / "state").string()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
  }

  void TearDown() override {
    if (!root.empty()) fs::remove_all(root);
  }

  // The dropped items: what the folder holds at its top.
  std::vector<std::string> items() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(input)) out.push_back(entry.path().string());
    return out;
  }

  // One launch of the host: a drag onto its window, the warning's OK when asked, the
  // completed screen, the skipped-files window from the badge; then it quits.
  RunReport launch(const QString& name, const QStringList& mode, bool warning) {
    RunReport result;
    Child host;
    host.start(PQ_E2E_HOST, QStringList{"--shots", PQ_UI_SHOTS_DIR, "--run", name} + mode, environment);
    const auto window = host.next("WINDOW", 20000);
    EXPECT_TRUE(window) << "the main window did not show";
    if (!window) return result;
    const auto frame = fields(*window, ' ');
    const int centreX = std::stoi(frame[0]) + std::stoi(frame[2]) / 2;
    const int centreY = std::stoi(frame[1]) + std::stoi(frame[3]) / 2;

    Child source;
    QStringList arguments{"1080", "40", "180", "120"};
    for (const std::string& item : items()) arguments << QString::fromStdString(item);
    source.start(PQ_DRAG_SOURCE, arguments, environment);
    EXPECT_TRUE(source.next("READY", 20000));

    // Pressed on the source, carried in steps over to the main window, released there. A
    // drag the window never saw (a loaded machine can lose the first moves) ends as
    // ignored and starts nothing, so it is tried again.
    std::optional<QString> dropped;
    for (int attempt = 0; attempt < 3 && dropped != QString::number(int(Qt::CopyAction)); ++attempt) {
      xdotool({"mousemove", "1170", "100"});
      QTest::qWait(300);
      xdotool({"mousedown", "1"});
      for (const auto& [x, y] :
           std::vector<std::pair<int, int>>{{1160, 110}, {1150, 120}, {1100, 200}, {900, 400}, {centreX, centreY}}) {
        QTest::qWait(200);
        xdotool({"mousemove", QString::number(x), QString::number(y)});
      }
      QTest::qWait(800);
      xdotool({"mousemove", QString::number(centreX + 4), QString::number(centreY + 4)});
      QTest::qWait(500);
      xdotool({"mouseup", "1"});
      dropped = source.next("DROPPED", 10000);
    }
    EXPECT_EQ(dropped, QString::number(int(Qt::CopyAction))) << "the drop was not taken as a copy";

    if (warning) {
      const auto ok = host.next("WARNING", 20000);
      EXPECT_TRUE(ok) << "no replacement warning";
      if (ok) {
        const auto p = fields(*ok, ' ');
        x_click(std::stoi(p[0]), std::stoi(p[1]));
      }
    }
    EXPECT_TRUE(host.next("COMPLETED", 180000)) << "the run did not complete";

    if (const auto counters = host.all("COUNTERS"); !counters.empty()) {
      std::istringstream in(counters.back().toStdString());
      in >> result.itemsIn >> result.itemsOut >> result.bytesIn >> result.bytesOut >> result.skipped;
    }
    for (const QString& skip : host.all("SKIP")) {
      const auto parts = fields(skip, '\t');
      result.skips[parts.at(1)] = parts.at(0);
    }
    if (const auto gauge = host.all("GAUGE"); !gauge.empty()) result.gauge = fields(gauge.back(), '\t');
    if (const auto badge = host.all("BADGE"); !badge.empty()) {
      const auto b = fields(badge.back(), ' ');
      result.badgeCount = std::stoull(b[0]);
      result.badgeX = std::stoi(b[1]);
      result.badgeY = std::stoi(b[2]);
      // The skipped line opens the skipped-files window.
      x_click(result.badgeX, result.badgeY);
      const auto close = host.next("SKIPCLOSE", 20000);
      EXPECT_TRUE(close) << "the skipped-files window did not open";
      for (const QString& row : host.all("SKIPLOG")) {
        const auto parts = fields(row, '\t');
        result.skipLog[parts.at(1)] = parts.at(0);
      }
      if (close) {
        const auto p = fields(*close, ' ');
        x_click(std::stoi(p[0]), std::stoi(p[1]));
        EXPECT_TRUE(host.next("SKIPCLOSED", 20000)) << "the skipped-files window stayed";
      }
    }
    host.write("quit\n");
    EXPECT_TRUE(host.finish(60000)) << "the host did not end cleanly";
    return result;
  }

  // What every completed run shows: the badge counts the job's skips, both bad files among
  // them, the skipped-files window names them with their reasons, the gauge the counters.
  void expectShownAsCounted(const RunReport& r) {
    EXPECT_EQ(r.itemsIn, photos.size() + 2);
    EXPECT_EQ(r.itemsOut, r.itemsIn);
    EXPECT_EQ(r.skipped, r.skips.size());
    EXPECT_EQ(r.badgeCount, r.skipped);
    // Every real photo gets smaller; the two bad files are all that is skipped.
    std::set<std::string> skipped;
    for (const auto& [path, reason] : r.skips) skipped.insert(path);
    EXPECT_EQ(skipped, (std::set<std::string>{(input / "truncated.jpg").string(), (input / "x.jpg").string()}));
    std::map<std::string, std::string> byName;
    for (const auto& [path, reason] : r.skips) byName[fs::path(path).filename().string()] = reason;
    EXPECT_EQ(r.skipLog, byName);
    const double saved = double(r.bytesIn - std::min(r.bytesIn, r.bytesOut));
    const PQProgressDisplayTexts expected = PQMainProgressDisplay::textsForValues(
        saved, r.bytesIn ? saved / double(r.bytesIn) * 100 : 0, double(r.itemsOut), PQProgressDisplayModeCompleted);
    EXPECT_EQ(r.gauge, (std::vector<std::string>{expected.photoCount.toStdString(), expected.percent.toStdString(),
                                                 expected.savedAmount.toStdString(),
                                                 expected.savedLabel.toStdString()}));
  }

  fs::path root, input;
  std::vector<fs::path> photos;
  std::map<fs::path, std::string> originals;
  QProcessEnvironment environment;
};

TEST_F(MainScreenEndToEnd, PhotosDraggedOnTheWindowAreExportedThenOptimizedInPlace) {
  ASSERT_FALSE(xdotool({"version"}).isEmpty());
  const fs::path output = root / "Optimized";
  fs::create_directories(output);

  const RunReport exported = launch("export", {"--export", QString::fromStdString(output.string())}, false);
  expectShownAsCounted(exported);
  for (const auto& [path, bytes] : originals) EXPECT_EQ(bytes_of(path), bytes) << "an original changed: " << path;
  for (const fs::path& photo : photos) {
    const fs::path written = output / fs::relative(photo, input);
    if (exported.skips.count(photo.string())) continue;
    ASSERT_TRUE(fs::exists(written)) << written;
    const std::string out = bytes_of(written);
    EXPECT_TRUE(decodable(out)) << written;
    EXPECT_LE(out.size(), originals.at(photo).size()) << written;
  }
  EXPECT_FALSE(fs::exists(output / "x.jpg"));
  EXPECT_FALSE(fs::exists(output / "truncated.jpg"));

  const RunReport overwritten = launch("overwrite", {"--overwrite"}, true);
  expectShownAsCounted(overwritten);
  for (const auto& [path, before] : originals) {
    const std::string after = bytes_of(path);
    if (overwritten.skips.count(path.string())) {
      EXPECT_EQ(after, before) << "a skipped file changed: " << path;
      continue;
    }
    EXPECT_TRUE(decodable(after)) << path;
    EXPECT_LT(after.size(), before.size()) << path;
  }
}

}  // namespace
