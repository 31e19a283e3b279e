/*
 * Starts the drag source as its own process and carries a drag from it to the main window with
 * xdotool. The caller polls advance(), which waits for READY, sends one move per call once the
 * last pause is over, then looks for the DROPPED line to choose between success and another
 * attempt.
 */
#include "e2e_drag.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>
#include <utility>

#include "e2e_script.h"
#include "pqui/PQWindowController.h"

namespace {

// Where the drag source stands: the screen's top right, clear of the main window.
constexpr int kSourceX = 1080, kSourceY = 40, kSourceWidth = 180, kSourceHeight = 120;

double now_seconds() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// One move of a drag: xdotool's words, then a pause before the next one.
struct Move {
  QStringList words;
  double pause;
};

std::vector<Move> drag_moves(QPoint target) {
  // The middle of the source: 1080 + 90 and 40 + 60 give (1170, 100).
  const int sx = kSourceX + kSourceWidth / 2, sy = kSourceY + kSourceHeight / 2;
  std::vector<Move> moves = {{{"mousemove", QString::number(sx), QString::number(sy)}, 0.3},
                             {{"mousedown", "1"}, 0.2}};
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {sx - 10, sy + 10}, {sx - 20, sy + 20}, {sx - 70, sy + 100}, {900, 400}, {target.x(), target.y()}})
    moves.push_back({{"mousemove", QString::number(x), QString::number(y)}, 0.2});
  // Rests longest over the target, then moves 4 pixels on each axis before the release.
  moves.back().pause = 0.8;
  moves.push_back({{"mousemove", QString::number(target.x() + 4), QString::number(target.y() + 4)}, 0.5});
  moves.push_back({{"mouseup", "1"}, 0});
  return moves;
}

}  // namespace

E2EDrag::E2EDrag(std::vector<std::string> paths) : paths_(std::move(paths)) {
  QStringList arguments{QString::number(kSourceX), QString::number(kSourceY), QString::number(kSourceWidth),
                        QString::number(kSourceHeight)};
  for (const std::string& path : paths_) arguments << QString::fromStdString(path);
  source_ = std::make_unique<QProcess>();
  source_->start(PQ_DRAG_SOURCE, arguments);
}

E2EDrag::~E2EDrag() {
  if (source_ && source_->state() != QProcess::NotRunning) {
    source_->kill();
    source_->waitForFinished(5000);
  }
}

// Output may arrive in pieces, so it gathers in output_ until the word is whole. What is cut off
// with the word cannot match a second time.
bool E2EDrag::sourceSaid(const QString& word) {
  output_ += QString::fromUtf8(source_->readAllStandardOutput());
  const qsizetype at = output_.indexOf(word);
  if (at < 0) return false;
  output_.remove(0, at + word.size());
  return true;
}

bool E2EDrag::advance() {
  if (failed_) return false;
  if (!ready_) {
    ready_ = sourceSaid("READY\n");
    return false;
  }
  const QWidget& window = PQWindowController::mainWindowController().window();
  // Worked out afresh on each call, so the end point follows the window. The list has nine moves
  // every time, which keeps move_ meaningful between calls.
  const std::vector<Move> moves = drag_moves(window.frameGeometry().center());
  if (move_ < moves.size()) {
    if (now_seconds() < nextAt_) return false;
    E2EScript::xdotool(moves[move_].words);
    nextAt_ = now_seconds() + moves[move_].pause;
    ++move_;
    return false;
  }
  // The source says DROPPED with Qt's drop action once its drag has ended.
  output_ += QString::fromUtf8(source_->readAllStandardOutput());
  const QRegularExpressionMatch dropped = QRegularExpression("DROPPED (\\d+)\n").match(output_);
  // The release has a pause of 0, so this allows about 10 seconds from the release for the
  // source's answer.
  if (!dropped.hasMatch() && now_seconds() < nextAt_ + 10) return false;
  if (dropped.hasMatch() && dropped.captured(1) == QString::number(int(Qt::CopyAction))) return true;
  // No answer in time, or an action other than copy: the old output goes, so that a stale DROPPED
  // line cannot decide the next attempt.
  output_.clear();
  move_ = 0;
  if (++attempt_ >= 3) failed_ = true;
  return false;
}
