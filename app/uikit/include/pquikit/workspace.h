#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <string_view>

// Handing URLs and files to the desktop: web and mail links to the user's browser or
// mail program, a file to the file manager. Nothing goes through a shell.

namespace pq::kit {

// What the workspace starts; tests put in one that records.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts the program detached, with exactly these arguments.
  virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
  // The file manager's ShowItems(uris, startupId) on the session bus; false when
  // no file manager answered.
  virtual bool showItems(const QStringList& uris, const QString& startupId) = 0;
};

class Workspace {
 public:
  static Workspace& shared();
  explicit Workspace(std::shared_ptr<Launcher> launcher);

  // Opens an http or https URL with a host, or a mailto URL, through xdg-open with
  // the encoded URL as its one argument; anything else, or a URL that does not parse
  // strictly, is refused with false.
  bool openURL(std::string_view url) const;
  // Shows the file in the file manager; without one, opens its folder.
  bool revealFile(const std::string& path) const;

  // The launcher in use; tests replace the shared workspace's.
  void setLauncher(std::shared_ptr<Launcher> launcher) { launcher_ = std::move(launcher); }
  static std::shared_ptr<Launcher> systemLauncher();

 private:
  std::shared_ptr<Launcher> launcher_;
};

}  // namespace pq::kit
