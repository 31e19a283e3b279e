#include "modal_loop.h"

#include <algorithm>
#include <vector>

#include "pquikit/modal.h"

namespace pq::kit {

namespace detail {

namespace {
std::vector<ModalLoop*>& open_loops() {
  static std::vector<ModalLoop*> loops;
  return loops;
}
}  // namespace

ModalLoop::ModalLoop() { open_loops().push_back(this); }

ModalLoop::~ModalLoop() { std::erase(open_loops(), this); }

int ModalLoop::exec() {
  if (!code_) loop_.exec();
  // A loop that ended without end() was ended by the application quitting.
  return code_.value_or(kModalResponseAbort);
}

void ModalLoop::end(int code) {
  if (code_) return;
  code_ = code;
  loop_.exit();
}

ModalLoop* ModalLoop::innermost() {
  // A session that has ended but not yet returned to its caller is no longer open.
  for (auto it = open_loops().rbegin(); it != open_loops().rend(); ++it) {
    if (!(*it)->code_) return *it;
  }
  return nullptr;
}

}  // namespace detail

}  // namespace pq::kit
