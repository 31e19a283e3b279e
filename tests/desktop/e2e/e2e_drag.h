// Photos dragged from another program onto the main window, as a user drags them: the drag
// source (a process of its own) is pressed with the X pointer, which is carried in steps over
// to the window's middle and released there.
#pragma once

#include <QProcess>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class E2EDrag {
 public:
  explicit E2EDrag(std::vector<std::string> paths);
  ~E2EDrag();

  // One look each tick of the script: true once the drop was taken as a copy. A drag the
  // window never saw (a loaded machine can lose the first moves) is tried again, three times
  // in all; after that `failed` is set.
  bool advance();
  bool failed() const { return failed_; }

 private:
  void nextMove();
  bool sourceSaid(const QString& word);

  std::vector<std::string> paths_;
  std::unique_ptr<QProcess> source_;
  QString output_;
  int attempt_ = 0;
  size_t move_ = 0;
  double nextAt_ = 0;
  bool ready_ = false;
  bool failed_ = false;
};
