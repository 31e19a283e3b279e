/*
 * Runs modal sessions and alerts on a real Qt event loop. ModalSession::run blocks its caller
 * until the session ends, so the steps that act on a session are queued on the executor, mostly
 * with a short delay, before it opens, and then run inside it. Where the session itself is opened
 * from a posted call, the test waits with qWaitFor until the results are in. Alerts are tried both
 * with a test responder that answers in the user's place and with the real message box.
 */
#include "pquikit/modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "pquikit/qt_main_executor.h"
#include "pquikit/window.h"
#include "window_system_events.h"

namespace {

using namespace pq::kit;

class ModalTest : public ::testing::Test {
 protected:
  // The responder is static and would otherwise carry over into later tests, where it would answer
  // their alerts.
  void TearDown() override { Alert::setTestResponder(nullptr); }
  QtMainExecutor executor;
};

TEST_F(ModalTest, CallsPostedBeforeASessionRunInsideItAndAPostedStopEndsItWithItsCode) {
  Window window({100, 100, 200, 100});
  std::vector<std::string> order;
  int result = 0;
  executor.post([&] {
    order.push_back("opens");
    result = ModalSession::run(window);
    order.push_back("returned");
  });
  // Queued before the session has opened and due while it is running, so this can be second in the
  // order only if the session's loop also serves calls posted earlier.
  executor.postAfter(0.02, nullptr, [&] {
    order.push_back(ModalSession::isOpen() ? "inside, open" : "inside, none open");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), &window);
  });
  // The code passed to stop is what run returns, here 42.
  executor.postAfter(0.04, nullptr, [] { ModalSession::stop(42); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 5000));
  EXPECT_EQ(order, (std::vector<std::string>{"opens", "inside, open", "returned"}));
  EXPECT_EQ(result, 42);
  EXPECT_FALSE(ModalSession::isOpen());
  // Left on screen for its caller, no longer modal.
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowModality(), Qt::NonModal);
}

// Refuses the window system's first close.
class RefusingDelegate : public WindowDelegate {
 public:
  int asked = 0;
  // The first request gives 1 > 1, which is false, and the second 2 > 1, which is true. The
  // counter also shows that each close did ask the delegate.
  std::optional<bool> windowShouldClose(Window&) override { return ++asked > 1; }
};

TEST_F(ModalTest, ClosingTheWindowEndsTheSessionWithAbortOnlyWhenTheCloseIsAllowed) {
  Window window({100, 100, 200, 100});
  RefusingDelegate delegate;
  window.setDelegate(&delegate);
  int result = 0;
  bool stillOpenAfterRefusal = false;
  executor.post([&] { result = ModalSession::run(window); });
  executor.postAfter(0.02, nullptr, [&] { pq::test::close_from_window_system(window); });  // refused
  executor.postAfter(0.04, nullptr, [&] {
    stillOpenAfterRefusal = ModalSession::isOpen();
    pq::test::close_from_window_system(window);
  });
  // The result stays 0 until run returns, so a value other than 0 marks the end of the session.
  ASSERT_TRUE(QTest::qWaitFor([&] { return result != 0; }, 5000));
  EXPECT_TRUE(stillOpenAfterRefusal);
  EXPECT_EQ(delegate.asked, 2);
  EXPECT_EQ(result, kModalResponseAbort);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(ModalTest, StopEndsOnlyTheInnermostSessionAndQuittingEndsEveryOne) {
  Window outer({100, 100, 300, 200});
  Window inner({150, 150, 100, 50});
  std::vector<int> results;
  executor.post([&] {
    executor.postAfter(0.02, nullptr, [&] {
      // Must be queued before the next line, which doesn't return until the inner session has been
      // stopped.
      executor.postAfter(0.02, nullptr, [] { ModalSession::stop(2); });
      results.push_back(ModalSession::run(inner));
      // Back in the outer session; the application quits.
      executor.postAfter(0.02, nullptr, [] { QCoreApplication::exit(0); });
    });
    // This call is entered first but returns last, because the inner session runs within it. Its
    // result therefore comes second in the list.
    results.push_back(ModalSession::run(outer));
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 5000));
  EXPECT_EQ(results, (std::vector<int>{2, kModalResponseAbort}));
  // A later session would end at once while the application is quitting; the next
  // exec() of the application clears that, as it does at start-up.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  // The timer above makes this call return at once; it is made just for its effect on the quitting
  // state.
  QCoreApplication::exec();
}

TEST_F(ModalTest, AnAlertAnswersItsButtonsInOrderThroughTheResponder) {
  Alert alert;
  alert.setMessageText("Operation still in progress");
  alert.setInformativeText("Are you sure?");
  alert.addButton("Quit");
  alert.addButton("Cancel");
  bool openWhileAsked = false;
  Alert::setTestResponder([&](const Alert& asked) {
    openWhileAsked = ModalSession::isOpen();
    EXPECT_EQ(asked.messageText(), "Operation still in progress");
    EXPECT_EQ(asked.buttonTitles(), (std::vector<QString>{"Quit", "Cancel"}));
    // Button codes count up from the first button's 1000 in the order they were added, so this
    // picks "Cancel" and runModal returns 1001.
    return kAlertFirstButtonReturn + 1;
  });
  EXPECT_EQ(alert.runModal(), 1001);
  EXPECT_TRUE(openWhileAsked);
  EXPECT_FALSE(ModalSession::isOpen());
}

// The three buttons answer 1000, 1001 and 1002 in the order they are added. Return picks the
// first, and Escape finds "Cancel" although it is the last.
TEST_F(ModalTest, ARealAlertAnswersTheButtonClickedReturnAndEscape) {
  struct Case {
    const char* what;
    std::function<void(QMessageBox&)> act;
    int expected;
  };
  const std::vector<Case> cases = {
      {"second button clicked",
       [](QMessageBox& box) {
         for (QAbstractButton* button : box.buttons()) {
           if (button->text() == "Other") button->click();
         }
       },
       1001},
      {"Return takes the first", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, 1000},
      {"Escape takes Cancel", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, 1002},
  };
  for (const Case& c : cases) {
    Alert alert;
    alert.setMessageText("Message <b>not markup</b>");
    alert.addButton("Close Window");
    alert.addButton("Other");
    alert.addButton("Cancel");
    QString shownText;
    // Queued ahead of runModal, which blocks until a button is chosen. The delay gives the box
    // time to become the active modal widget.
    executor.postAfter(0.02, nullptr, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      shownText = box->text();
      // As plain text the tags appear as typed; rich text would turn them into bold type.
      EXPECT_EQ(box->textFormat(), Qt::PlainText);
      c.act(*box);
    });
    EXPECT_EQ(alert.runModal(), c.expected) << c.what;
    EXPECT_EQ(shownText, "Message <b>not markup</b>");
  }
}

}  // namespace
