/*
 * Turns Qt drag events on a widget into calls on a DraggingDestination, and moves lists of local
 * files in and out of QMimeData. register_for_dragged_types attaches an event filter to the
 * widget; for each enter, move or drop, the filter builds a DraggingInfo, checks the offered
 * types, asks the destination and writes the answer back into the Qt event. Pasteboard reads and
 * writes the text/uri-list format, leaving the URL syntax to the file URL functions. The
 * destination is held by plain pointer, so it must live as long as the registration.
 */
#include "pquikit/drag_drop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <algorithm>

#include "pquikit/file_url.h"

namespace pq::kit {

namespace {

constexpr const char* kUriListMime = "text/uri-list";
// This object name is how register_for_dragged_types finds the filter already on a widget, so both
// uses must share the constant.
constexpr const char* kFilterName = "pq-drop-target";

// The result is a view into the caller's buffer, not a copy. Stripping '\r' matters because the
// uri-list is split on '\n' alone while its lines end in "\r\n".
std::string_view trimmed(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

// Hands the widget's drag events to a destination; a child of the widget.
class DropTargetFilter final : public QObject {
 public:
  DropTargetFilter(QWidget& widget, DraggingDestination& destination, std::vector<std::string> types)
      : QObject(&widget), widget_(widget), destination_(&destination), types_(std::move(types)) {
    setObjectName(kFilterName);
    // Qt drops a filter object from the widget when that object is destroyed, so deleting this one
    // is enough to unregister it.
    widget.installEventFilter(this);
  }

  // Registering again swaps the target in place. A second filter on the same widget would leave
  // two objects competing for each drag event.
  void reset(DraggingDestination& destination, std::vector<std::string> types) {
    destination_ = &destination;
    types_ = std::move(types);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &widget_) return false;
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const DraggingInfo info = infoFor(*drag);
        DragOperationMask answer = kDragOperationNone;
        if (info.pasteboard.offersAnyOf(types_)) {
          answer = event->type() == QEvent::DragEnter ? destination_->draggingEntered(info)
                                                      : destination_->draggingUpdated(info);
        }
        // The destination can only pick from what the source permits: if it answers move while the
        // source allows copy alone, the mask becomes none and the drag is refused.
        answer &= info.sourceOperationMask;
        if (answer == kDragOperationNone) {
          drag->ignore();
        } else {
          drag->setDropAction(drop_action_for(answer));
          drag->accept();
        }
        // Returning true ends the event here, so the widget's own drag handlers don't run for it.
        return true;
      }
      case QEvent::DragLeave:
        destination_->draggingExited();
        return true;
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const DraggingInfo info = infoFor(*drop);
        // The type check comes first, so performDragOperation is not called for a drop that offers
        // none of the registered types.
        if (info.pasteboard.offersAnyOf(types_) && destination_->performDragOperation(info)) {
          // The action comes from the source's mask, not from the last answer to a move. A source
          // allowing copy and move therefore gets CopyAction.
          drop->setDropAction(drop_action_for(info.sourceOperationMask));
          drop->accept();
        } else {
          drop->ignore();
        }
        return true;
      }
      default:
        return false;
    }
  }

 private:
  // Taking QDropEvent lets enter, move and drop share this code, as the other two derive from it.
  // With no mime data the pasteboard stays empty and the type check fails.
  DraggingInfo infoFor(const QDropEvent& event) const {
    DraggingInfo info;
    if (const QMimeData* data = event.mimeData()) info.pasteboard = Pasteboard::fromMimeData(*data);
    info.sourceOperationMask = drag_operations_from_qt(event.possibleActions());
    // The vertical axis is flipped against the current widget height: y = 30 from the top of a
    // widget 100 high becomes 70.
    info.location = fromQt(event.position(), widget_.height());
    return info;
  }

  QWidget& widget_;
  DraggingDestination* destination_;
  std::vector<std::string> types_;
};

}  // namespace

std::vector<std::string> file_paths_from_uri_list(std::string_view uriList) {
  std::vector<std::string> paths;
  while (!uriList.empty()) {
    const size_t end = uriList.find('\n');
    const std::string_view line = trimmed(uriList.substr(0, end));
    // Without a final newline the rest of the text is consumed, which is what ends the loop.
    uriList.remove_prefix(end == std::string_view::npos ? uriList.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (auto path = local_path_from_file_url(line)) paths.push_back(std::move(*path));
  }
  return paths;
}

Pasteboard Pasteboard::fromMimeData(const QMimeData& data) {
  if (!data.hasFormat(kUriListMime)) return {};
  // This array must outlive the parse, which reads it through a view; the resulting paths are
  // separate strings.
  const QByteArray bytes = data.data(kUriListMime);
  return Pasteboard(file_paths_from_uri_list(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
}

// A pasteboard without paths offers no type at all, so a drag holding only web links is turned
// down by offersAnyOf.
std::vector<std::string> Pasteboard::types() const {
  if (fileNames_.empty()) return {};
  return {std::string(kFileNamesPboardType)};
}

bool Pasteboard::offersAnyOf(const std::vector<std::string>& wanted) const {
  const std::vector<std::string> offered = types();
  return std::any_of(offered.begin(), offered.end(), [&](const std::string& type) {
    return std::find(wanted.begin(), wanted.end(), type) != wanted.end();
  });
}

// Every path gets its own line with "\r\n", the form fromMimeData reads back. An empty pasteboard
// still sets the format, with no bytes in it.
std::unique_ptr<QMimeData> Pasteboard::toMimeData() const {
  QByteArray list;
  for (const std::string& path : fileNames_) {
    list += QByteArray::fromStdString(file_url_for_path(path));
    list += "\r\n";
  }
  auto data = std::make_unique<QMimeData>();
  data->setData(kUriListMime, list);
  return data;
}

DragOperationMask drag_operations_from_qt(Qt::DropActions actions) {
  DragOperationMask mask = kDragOperationNone;
  // Copy also grants generic, so a destination that answers generic is not masked out when the
  // source allows copying.
  if (actions & Qt::CopyAction) mask |= kDragOperationCopy | kDragOperationGeneric;
  if (actions & Qt::LinkAction) mask |= kDragOperationLink;
  if (actions & Qt::MoveAction) mask |= kDragOperationMove;
  return mask;
}

// Several bits may be set but Qt wants one action, so the order of the tests is the priority: copy
// or generic, then move, then link.
Qt::DropAction drop_action_for(DragOperationMask operation) {
  if (operation & (kDragOperationGeneric | kDragOperationCopy)) return Qt::CopyAction;
  if (operation & kDragOperationMove) return Qt::MoveAction;
  if (operation & kDragOperationLink) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

// An empty type list unregisters the widget. Otherwise the current filter is retargeted, or a new
// one is created and owned by the widget as its child.
void register_for_dragged_types(QWidget& widget, DraggingDestination& destination, std::vector<std::string> types) {
  // The filter class has no Q_OBJECT macro, so it is looked up by name as a plain QObject and then
  // checked with dynamic_cast. Only direct children count, which keeps a nested widget's filter
  // out of reach.
  auto* existing = dynamic_cast<DropTargetFilter*>(widget.findChild<QObject*>(kFilterName, Qt::FindDirectChildrenOnly));
  if (types.empty()) {
    delete existing;
    widget.setAcceptDrops(false);
    return;
  }
  if (existing) {
    existing->reset(destination, std::move(types));
  } else {
    new DropTargetFilter(widget, destination, std::move(types));
  }
  widget.setAcceptDrops(true);
}

}  // namespace pq::kit
