/*
 * Checks the open and save panels in two ways: answered by a test responder, and as real Qt
 * dialogs operated from inside their own modal loop. runModal() blocks its caller, so the
 * real-dialog tests queue a callback on the fixture's executor beforehand; it finds the dialog as
 * the active modal widget and accepts it, which lets runModal() return. The responders are static
 * state shared by the panels of a class, so the fixture clears them after each test.
 */
#include "pquikit/panels.h"

#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "pquikit/modal.h"
#include "pquikit/qt_main_executor.h"

namespace {

using namespace pq::kit;

// A path that does not exist is no folder, so the made-up "/p/notes.txt" is judged by its suffix
// alone and refused. The suffix is what follows the last dot, in either case: "x.JPG" passes.
bool is_jpeg_or_folder(const std::string& path) {
  const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(path)));
  return info.isDir() || info.suffix().compare("jpg", Qt::CaseInsensitive) == 0;
}

class PanelsTest : public ::testing::Test {
 protected:
  // A responder may capture a test's locals by reference, so it must not outlive the test. Left
  // installed, it would also answer for the tests that need a real dialog.
  void TearDown() override {
    OpenPanel::setTestResponder(nullptr);
    SavePanel::setTestResponder(nullptr);
  }
  QtMainExecutor executor;
};

TEST_F(PanelsTest, TheResponderSeesThePanelAndItsAnswerIsTheChoice) {
  OpenPanel panel;
  panel.setCanChooseDirectories(true);
  panel.setAllowsMultipleSelection(true);
  panel.setShouldEnable(is_jpeg_or_folder);
  std::optional<std::vector<std::string>> answer = std::vector<std::string>{"/p/a.jpg", "/p/folder"};
  // answer is captured by reference, so resetting it below changes what the same responder gives
  // on the second run.
  OpenPanel::setTestResponder([&](const OpenPanel& asked) {
    EXPECT_TRUE(asked.canChooseFiles() && asked.canChooseDirectories() && asked.allowsMultipleSelection());
    EXPECT_FALSE(asked.shouldEnable("/p/notes.txt"));
    EXPECT_TRUE(ModalSession::isOpen());
    return answer;
  });
  EXPECT_EQ(panel.runModal(), kModalResponseOK);
  EXPECT_EQ(panel.paths(), *answer);

  // An empty optional stands for Cancel. The second run must also drop the paths that the first
  // one left in the panel.
  answer.reset();
  EXPECT_EQ(panel.runModal(), kModalResponseCancel);
  EXPECT_TRUE(panel.paths().empty());

  SavePanel save;
  save.setAllowedFileTypes({"txt"});
  save.setNameFieldStringValue("Pressola_log.txt");
  SavePanel::setTestResponder([](const SavePanel& asked) -> std::optional<std::string> {
    return "/p/" + asked.nameFieldStringValue().toStdString();
  });
  EXPECT_EQ(save.runModal(), kModalResponseOK);
  EXPECT_EQ(save.path(), "/p/Pressola_log.txt");
}

TEST_F(PanelsTest, ARealOpenPanelGreysOutRefusedItemsAndChoosesFilesAndFoldersTogether) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QDir root(dir.path());
  ASSERT_TRUE(root.mkdir("sub"));
  for (const char* name : {"a.jpg", "notes.txt"}) {
    QFile file(root.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  OpenPanel panel;
  panel.setCanChooseDirectories(true);
  panel.setAllowsMultipleSelection(true);
  panel.setDirectory(dir.path().toStdString());
  panel.setShouldEnable(is_jpeg_or_folder);

  bool refusedNameKeptItOpen = false;
  // Queued before runModal(), because nothing after that call runs until the dialog has closed;
  // the dialog's own event loop fires it.
  executor.postAfter(0.02, nullptr, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QAbstractProxyModel* proxy = dialog->proxyModel();
    ASSERT_NE(proxy, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    ASSERT_NE(files, nullptr);
    const QModelIndex folder = proxy->mapFromSource(files->index(dir.path()));
    // The file system model reads a folder in the background, so its rows turn up later. Three are
    // expected: a.jpg, sub and the refused notes.txt, which is greyed out, not filtered away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy->rowCount(folder) == 3; }, 5000));  // nothing hidden
    // The flags are asked of the proxy, since that is the model the dialog's views show; the
    // source index has to be mapped to it first.
    auto flagsOf = [&](const char* name) { return proxy->flags(proxy->mapFromSource(files->index(root.filePath(name)))); };
    EXPECT_FALSE(flagsOf("notes.txt") & (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    EXPECT_TRUE(flagsOf("a.jpg") & Qt::ItemIsSelectable);
    EXPECT_TRUE(flagsOf("sub") & Qt::ItemIsSelectable);

    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText("notes.txt");  // greyed out, but typed
    // QFileDialog makes accept() protected; the call through QDialog, where it is public and
    // virtual, still reaches the dialog's own override.
    static_cast<QDialog*>(dialog)->accept();  // what the Open button does
    refusedNameKeptItOpen = dialog->isVisible();
    // QFileDialog reads several names from one field when each is quoted and they are parted by
    // spaces.
    name->setText("\"a.jpg\" \"sub\"");
    static_cast<QDialog*>(dialog)->accept();  // what the Open button does
  });
  EXPECT_EQ(panel.runModal(), kModalResponseOK);
  EXPECT_TRUE(refusedNameKeptItOpen);
  EXPECT_EQ(panel.paths(), (std::vector<std::string>{root.filePath("a.jpg").toStdString(),
                                                      root.filePath("sub").toStdString()}));
}

TEST_F(PanelsTest, ARealSavePanelGivesANameWithoutTheAllowedExtensionTheFirstOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SavePanel panel;
  panel.setAllowedFileTypes({"txt"});
  panel.setDirectory(dir.path().toStdString());
  // "csv" is not an allowed type, so the first allowed one is appended, not swapped in:
  // Pressola_log.csv becomes Pressola_log.csv.txt.
  panel.setNameFieldStringValue("Pressola_log.csv");
  executor.postAfter(0.02, nullptr, [] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    static_cast<QDialog*>(dialog)->accept();  // what the Open button does
  });
  EXPECT_EQ(panel.runModal(), kModalResponseOK);
  EXPECT_EQ(panel.path(), QDir(dir.path()).filePath("Pressola_log.csv.txt").toStdString());
}

}  // namespace
