#pragma once

#include <string>

class QWidget;

namespace pq::test {

// Writes the widget as <build>/ui-shots/<name>@1x.png and <name>@2x.png for a reviewer (a
// name may start with folders, made as needed); answers the paths written (empty when a
// file could not be written).
std::string writeUiShot(QWidget& widget, const std::string& name);

}  // namespace pq::test
