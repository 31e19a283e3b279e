/*
 * Checks how file URLs and URI lists become local paths, and how a widget passes drags on to a
 * dragging destination. Paths are handled as raw bytes from end to end, so names that are not
 * valid UTF-8 have to survive each conversion. The drag test builds Qt's drag events by hand and
 * sends them to the widget, in the order of a real drag: enter, then drop. A recording destination
 * shows which file names got through and whether it was asked at all.
 */
#include "pquikit/drag_drop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "pquikit/file_url.h"

namespace {

using namespace pq::kit;

TEST(FileUrl, LocalPathsComeOutByteExactAndEverythingElseIsRefused) {
  // An empty path stands for a URL that is refused.
  struct Case {
    std::string url;
    std::optional<std::string> path;
  };
  const std::vector<Case> cases = {
      {"file:///tmp/a%20b.jpg", "/tmp/a b.jpg"},
      {"FILE://LocalHost/x", "/x"},
      {"file:/x/y", "/x/y"},
      {"file:///%FF%fe.jpg", "/\xff\xfe.jpg"},      // not UTF-8: kept as bytes
      {"file:///a%23b?q#frag", "/a#b"},              // an escaped "#" is part of the name
      {"file://otherhost/x", std::nullopt},
      {"file://localhost", std::nullopt},
      {"file:relative/x", std::nullopt},
      {"http://example.com/x.jpg", std::nullopt},
      {"file:///a%zz", std::nullopt},
      {"file:///a%2", std::nullopt},
      {"file:///a%00b", std::nullopt},
  };
  // The URL is added to the message because one loop covers all the cases and a failure would not
  // otherwise show which one it was.
  for (const Case& c : cases) EXPECT_EQ(local_path_from_file_url(c.url), c.path) << c.url;

  // Holds a space, "#", "%" and the byte 0xFF. Left unescaped, "#" would start a fragment and "%"
  // an escape, and the name would not come back whole.
  const std::string odd = "/tmp/a b#%\xff.jpg";
  EXPECT_EQ(file_url_for_path(odd), "file:///tmp/a%20b%23%25%FF.jpg");
  EXPECT_EQ(local_path_from_file_url(file_url_for_path(odd)), odd);
}

TEST(DragDrop, AMixedUriListGivesItsLocalFilesInOrder) {
  const std::string list =
      "# a comment\r\n"
      "file:///photos/one.jpg\r\n"
      "https://example.com/two.jpg\r\n"
      "\r\n"
      "file://localhost/photos/%C3%A9t%C3%A9\r\n"
      "file://elsewhere/photos/three.jpg\r\n"
      "file:///photos/%E9\n";  // a last line ended by LF alone
  // The comment, the web address, the blank line and the file on another host are dropped without
  // ending the list. One accented name is two bytes of UTF-8 and the other the single byte 0xE9,
  // and both keep their bytes.
  EXPECT_EQ(file_paths_from_uri_list(list),
            (std::vector<std::string>{"/photos/one.jpg", "/photos/\xc3\xa9t\xc3\xa9", "/photos/\xe9"}));
}

// Records what the widget's drop target is asked.
class RecordingDestination : public DraggingDestination {
 public:
  DragOperationMask answer = kDragOperationGeneric;
  std::vector<std::string> entered;
  std::vector<std::string> dropped;
  int exits = 0;

  // Keeps the names it was offered, so an empty list afterwards means the destination saw no
  // files.
  DragOperationMask draggingEntered(const DraggingInfo& info) override {
    entered = info.pasteboard.fileNames();
    return answer;
  }
  void draggingExited() override { ++exits; }
  bool performDragOperation(const DraggingInfo& info) override {
    dropped = info.pasteboard.fileNames();
    return true;
  }
};

std::unique_ptr<QMimeData> uri_list(const QByteArray& list) {
  auto data = std::make_unique<QMimeData>();
  data->setData("text/uri-list", list);
  return data;
}

TEST(DragDrop, ADropTargetTakesLocalFilesAsACopyAndNeverSeesADragWithoutThem) {
  QWidget widget;
  widget.resize(100, 100);
  RecordingDestination destination;
  register_for_dragged_types(widget, destination, {std::string(kFileNamesPboardType)});
  EXPECT_TRUE(widget.acceptDrops());

  auto web = uri_list("https://example.com/a.jpg\r\nfile://host/b.jpg\r\n");
  // The event holds just a pointer to the MIME data, so the unique_ptr made above must stay alive
  // until the event has been handled.
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, web.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &refused);
  // One entry is a web address and the other a file on another host. With no local file left, the
  // widget turns the drag down before the destination hears of it.
  EXPECT_FALSE(refused.isAccepted());
  EXPECT_TRUE(destination.entered.empty());

  // The names go through the pasteboard's own encoding and are decoded again by the widget, so
  // this covers the round trip, with a space and a byte that isn't UTF-8.
  const auto files = Pasteboard({"/p/a b.jpg", "/p/\xff.jpg"}).toMimeData();
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, files.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);  // generic is Qt's copy
  EXPECT_EQ(destination.entered, (std::vector<std::string>{"/p/a b.jpg", "/p/\xff.jpg"}));

  // Sent after the accepted enter event and with the same data, so the dropped names must equal
  // the entered ones.
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, files.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  EXPECT_EQ(destination.dropped, destination.entered);

  // A source that only moves offers no generic operation: refused whatever the target says.
  destination.entered.clear();
  // The files are the same as before and the destination still answers generic; what differs is
  // the source, which offers no copy.
  QDragEnterEvent moveOnly(QPoint(10, 10), Qt::MoveAction, files.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &moveOnly);
  EXPECT_FALSE(moveOnly.isAccepted());

  // Registering with an empty list of types withdraws the widget as a drop target.
  register_for_dragged_types(widget, destination, {});
  EXPECT_FALSE(widget.acceptDrops());
}

}  // namespace
