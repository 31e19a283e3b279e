#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Open and save panels: Qt's own file dialog (never the desktop's, so every desktop
// shows the same panel), run as application-modal sessions. Paths are local byte
// strings, as the rest of the application keeps them.

namespace pq::kit {

class OpenPanel {
 public:
  void setCanChooseFiles(bool can) { canChooseFiles_ = can; }
  void setCanChooseDirectories(bool can) { canChooseDirectories_ = can; }
  // Several items at once; a panel that chooses folders only takes one.
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
  void setCanCreateDirectories(bool can) { canCreateDirectories_ = can; }
  void setDirectory(std::string path) { directory_ = std::move(path); }
  void setTitle(QString title) { title_ = std::move(title); }
  void setPrompt(QString prompt) { prompt_ = std::move(prompt); }
  // Items it refuses are shown greyed out and cannot be chosen; none enables all.
  void setShouldEnable(std::function<bool(const std::string& path)> filter) { shouldEnable_ = std::move(filter); }

  bool canChooseFiles() const { return canChooseFiles_; }
  bool canChooseDirectories() const { return canChooseDirectories_; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  bool canCreateDirectories() const { return canCreateDirectories_; }
  const std::string& directory() const { return directory_; }
  const QString& title() const { return title_; }
  const QString& prompt() const { return prompt_; }
  bool shouldEnable(const std::string& path) const { return !shouldEnable_ || shouldEnable_(path); }

  // kModalResponseOK with paths() set, or kModalResponseCancel (or another session
  // answer, when the session was ended from outside).
  int runModal();
  const std::vector<std::string>& paths() const { return paths_; }

  // Tests choose instead of a user: while set, runModal shows nothing; the responder's
  // paths mean OK, none means Cancel.
  using Responder = std::function<std::optional<std::vector<std::string>>(const OpenPanel&)>;
  static void setTestResponder(Responder responder);

 private:
  bool canChooseFiles_ = true;
  bool canChooseDirectories_ = false;
  bool allowsMultipleSelection_ = false;
  bool canCreateDirectories_ = false;
  std::string directory_;
  QString title_;
  QString prompt_;
  std::function<bool(const std::string&)> shouldEnable_;
  std::vector<std::string> paths_;
};

class SavePanel {
 public:
  // File name extensions without the dot; the first is added to a name without one.
  void setAllowedFileTypes(std::vector<QString> types) { allowedFileTypes_ = std::move(types); }
  void setNameFieldStringValue(QString name) { nameFieldStringValue_ = std::move(name); }
  void setCanCreateDirectories(bool can) { canCreateDirectories_ = can; }
  void setDirectory(std::string path) { directory_ = std::move(path); }
  void setTitle(QString title) { title_ = std::move(title); }

  const std::vector<QString>& allowedFileTypes() const { return allowedFileTypes_; }
  const QString& nameFieldStringValue() const { return nameFieldStringValue_; }
  bool canCreateDirectories() const { return canCreateDirectories_; }
  const std::string& directory() const { return directory_; }
  const QString& title() const { return title_; }

  // kModalResponseOK with path() set, or kModalResponseCancel.
  int runModal();
  const std::string& path() const { return path_; }

  using Responder = std::function<std::optional<std::string>(const SavePanel&)>;
  static void setTestResponder(Responder responder);

 private:
  std::vector<QString> allowedFileTypes_;
  QString nameFieldStringValue_;
  bool canCreateDirectories_ = true;
  std::string directory_;
  QString title_;
  std::string path_;
};

}  // namespace pq::kit
