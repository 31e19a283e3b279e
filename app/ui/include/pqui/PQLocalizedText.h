#pragma once

#include <QString>

#include "pqplatform/localized_string.h"

// A text of the interface, looked up by its English text.
inline QString pq_localized_text(const char* english) {
  return QString::fromStdString(pq::localized_string(english));
}
