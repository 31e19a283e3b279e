#include "pquikit/panels.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QSortFilterProxyModel>

#include "modal_loop.h"
#include "pquikit/modal.h"

namespace pq::kit {

namespace {

QString decoded(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string encoded(const QString& path) { return QFile::encodeName(path).toStdString(); }

OpenPanel::Responder& open_responder() {
  static OpenPanel::Responder responder;
  return responder;
}

SavePanel::Responder& save_responder() {
  static SavePanel::Responder responder;
  return responder;
}

// Greys out the items the panel refuses, without hiding them: they stay in the list,
// neither enabled nor selectable.
class EnableFilterModel final : public QSortFilterProxyModel {
 public:
  EnableFilterModel(const OpenPanel& panel, QObject* parent) : QSortFilterProxyModel(parent), panel_(panel) {}

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!index.isValid() || !files) return flags;
    if (!isEnabledPath(files->filePath(mapToSource(index)))) flags &= ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return flags;
  }

  // Views ask for flags at every paint; the filter may look at the disk, so its
  // answers are kept for the panel's showing.
  bool isEnabledPath(const QString& path) const {
    auto found = answers_.constFind(path);
    if (found == answers_.constEnd()) found = answers_.insert(path, panel_.shouldEnable(encoded(path)));
    return *found;
  }

 private:
  const OpenPanel& panel_;
  mutable QHash<QString, bool> answers_;
};

// Qt's dialog has no mode that chooses files and folders together: in that mode the
// dialog takes any existing, enabled selection itself instead of opening a folder.
class OpenFileDialog final : public QFileDialog {
 public:
  explicit OpenFileDialog(const OpenPanel& panel) : panel_(panel), filter_(new EnableFilterModel(panel, this)) {
    setOption(QFileDialog::DontUseNativeDialog);
    setProxyModel(filter_);
    setOption(QFileDialog::ReadOnly, !panel.canCreateDirectories());
    if (panel.canChooseFiles()) {
      setFileMode(panel.allowsMultipleSelection() ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    } else {
      setFileMode(QFileDialog::Directory);
      setOption(QFileDialog::ShowDirsOnly);
    }
  }

  void accept() override {
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty()) return;
    for (const QString& path : chosen) {
      const QFileInfo info(path);
      // Qt reports a missing item itself, and opens a folder that cannot be chosen.
      if (!info.exists() || (info.isDir() && !panel_.canChooseDirectories())) {
        QFileDialog::accept();
        return;
      }
      // Greyed-out items cannot be selected, but their names can be typed.
      if (!filter_->isEnabledPath(path)) return;
    }
    if (panel_.canChooseFiles() && panel_.canChooseDirectories()) {
      QDialog::accept();
    } else {
      QFileDialog::accept();
    }
  }

 private:
  const OpenPanel& panel_;
  EnableFilterModel* filter_;
};

class SaveFileDialog final : public QFileDialog {
 public:
  explicit SaveFileDialog(const SavePanel& panel) : panel_(panel) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::ReadOnly, !panel.canCreateDirectories());
    QStringList patterns;
    for (const QString& type : panel.allowedFileTypes()) patterns << QStringLiteral("*.") + type;
    if (!patterns.isEmpty()) {
      setNameFilter(patterns.join(' '));
      setDefaultSuffix(panel.allowedFileTypes().front());
    }
  }

  // A name without an allowed extension gets the first one before Qt checks for a
  // file to replace, so the confirmation is about the file that will be written.
  void accept() override {
    const QStringList chosen = selectedFiles();
    const auto& types = panel_.allowedFileTypes();
    if (!chosen.isEmpty() && !types.empty()) {
      const QFileInfo info(chosen.front());
      const bool allowed = std::any_of(types.begin(), types.end(), [&](const QString& type) {
        return info.suffix().compare(type, Qt::CaseInsensitive) == 0;
      });
      if (!allowed && !info.fileName().isEmpty()) {
        // Qt leaves the name field alone while it has the focus.
        QWidget* focused = focusWidget();
        if (focused) focused->clearFocus();
        selectFile(info.fileName() + '.' + types.front());
        if (focused) focused->setFocus();
      }
    }
    QFileDialog::accept();
  }

 private:
  const SavePanel& panel_;
};

// Runs a file dialog as the innermost modal session.
int run_dialog(QFileDialog& dialog, detail::ModalLoop& session) {
  QObject::connect(&dialog, &QDialog::finished, &dialog, [&session](int result) {
    session.end(result == QDialog::Accepted ? kModalResponseOK : kModalResponseCancel);
  });
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  const int code = session.exec();
  dialog.hide();
  return code;
}

// The test responder's answer, when one is set: a choice means OK, none Cancel.
template <typename Panel, typename Choice>
std::optional<int> responder_answer(const std::function<std::optional<Choice>(const Panel&)>& responder,
                                    const Panel& panel, Choice& chosen) {
  if (!responder) return std::nullopt;
  std::optional<Choice> choice = responder(panel);
  if (!choice) return kModalResponseCancel;
  chosen = std::move(*choice);
  return kModalResponseOK;
}

void set_title_and_directory(QFileDialog& dialog, const QString& title, const std::string& directory) {
  if (!title.isEmpty()) dialog.setWindowTitle(title);
  if (!directory.empty()) dialog.setDirectory(decoded(directory));
}

}  // namespace

void OpenPanel::setTestResponder(Responder responder) { open_responder() = std::move(responder); }
void SavePanel::setTestResponder(Responder responder) { save_responder() = std::move(responder); }

int OpenPanel::runModal() {
  paths_.clear();
  detail::ModalLoop session;
  if (auto answer = responder_answer(open_responder(), *this, paths_)) return *answer;
  OpenFileDialog dialog(*this);
  set_title_and_directory(dialog, title_, directory_);
  if (!prompt_.isEmpty()) dialog.setLabelText(QFileDialog::Accept, prompt_);
  const int code = run_dialog(dialog, session);
  if (code == kModalResponseOK) {
    for (const QString& path : dialog.selectedFiles()) paths_.push_back(encoded(path));
  }
  return code;
}

int SavePanel::runModal() {
  path_.clear();
  detail::ModalLoop session;
  if (auto answer = responder_answer(save_responder(), *this, path_)) return *answer;
  SaveFileDialog dialog(*this);
  set_title_and_directory(dialog, title_, directory_);
  if (!nameFieldStringValue_.isEmpty()) dialog.selectFile(nameFieldStringValue_);
  const int code = run_dialog(dialog, session);
  if (code == kModalResponseOK && !dialog.selectedFiles().isEmpty()) path_ = encoded(dialog.selectedFiles().front());
  return code;
}

}  // namespace pq::kit
