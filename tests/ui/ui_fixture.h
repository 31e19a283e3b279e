#pragma once

#include <gtest/gtest.h>

#include "pqplatform/main_executor.h"
#include "pqui/PQImageDrawings.h"
#include "ui_test_support.h"

namespace pq::test {

// A virtual clock for the animations and as the main executor, and the pictures drawn.
class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    set_main_executor(clock.shared());
    pq_register_image_drawings();
  }
  ~UiTest() override { set_main_executor(nullptr); }

  VirtualAnimationClock clock;
};

}  // namespace pq::test
