#pragma once

#include <QObject>
#include <Qt>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pquikit/geometry.h"

class QMimeData;
class QWidget;

// Drops of files from other programs. A drag's text/uri-list is read as bytes: only
// file URLs of this machine (host empty or "localhost") count, each as its exact
// local path; a drag carrying none offers nothing and is refused.

namespace pq::kit {

// The type of a list of local paths, the one type a file drag offers.
inline constexpr std::string_view kFileNamesPboardType = "file-names";

// The local paths of a text/uri-list, in order; comments, blank lines and URIs that
// are no local file URL are left out.
std::vector<std::string> file_paths_from_uri_list(std::string_view uriList);

// What a drag carries.
class Pasteboard {
 public:
  Pasteboard() = default;
  explicit Pasteboard(std::vector<std::string> fileNames) : fileNames_(std::move(fileNames)) {}
  static Pasteboard fromMimeData(const QMimeData& data);

  // kFileNamesPboardType when the drag carries a local file, else nothing.
  std::vector<std::string> types() const;
  bool offersAnyOf(const std::vector<std::string>& types) const;
  const std::vector<std::string>& fileNames() const { return fileNames_; }
  // MIME data with the paths as a text/uri-list, for a drag this program starts.
  std::unique_ptr<QMimeData> toMimeData() const;

 private:
  std::vector<std::string> fileNames_;
};

// Drag operations as a mask. Generic is what a file drop asks for; it is Qt's copy.
using DragOperationMask = unsigned;
inline constexpr DragOperationMask kDragOperationNone = 0;
inline constexpr DragOperationMask kDragOperationCopy = 1;
inline constexpr DragOperationMask kDragOperationLink = 2;
inline constexpr DragOperationMask kDragOperationGeneric = 4;
inline constexpr DragOperationMask kDragOperationMove = 16;

DragOperationMask drag_operations_from_qt(Qt::DropActions actions);
// The one action a destination's answer stands for; Qt::IgnoreAction for none.
Qt::DropAction drop_action_for(DragOperationMask operation);

struct DraggingInfo {
  Pasteboard pasteboard;
  DragOperationMask sourceOperationMask = kDragOperationNone;
  Point location;  // in the destination widget, y up
};

// A drop target's side of a drag. An answer of kDragOperationNone refuses it.
class DraggingDestination {
 public:
  virtual ~DraggingDestination() = default;
  virtual DragOperationMask draggingEntered(const DraggingInfo& info) = 0;
  virtual DragOperationMask draggingUpdated(const DraggingInfo& info) { return draggingEntered(info); }
  virtual void draggingExited() {}
  virtual bool performDragOperation(const DraggingInfo& info) = 0;
};

// Makes the widget a drop target for the types, its drags going to the destination
// (both outlive the registration, which the widget owns). Registering again replaces
// the types; an empty list ends the registration.
void register_for_dragged_types(QWidget& widget, DraggingDestination& destination, std::vector<std::string> types);

}  // namespace pq::kit
