/*
 * Opens links and shows files through the desktop's own services. Workspace checks the input and
 * builds the URLs, while a Launcher does the actual process start or D-Bus call, so another
 * implementation can be passed in. Both public calls report failure as false.
 */
#include "pquikit/workspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QUrl>

#include "pquikit/file_url.h"

namespace pq::kit {

namespace {

constexpr int kFileManagerTimeoutMs = 3000;

class SystemLauncher final : public Launcher {
 public:
  bool startDetached(const QString& program, const QStringList& arguments) override {
    return QProcess::startDetached(program, arguments);
  }

  bool showItems(const QStringList& uris, const QString& startupId) override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << uris << startupId;
    // Blocks the caller for up to three seconds; an error reply or a timeout counts as failure.
    return bus.call(call, QDBus::Block, kFileManagerTimeoutMs).type() == QDBusMessage::ReplyMessage;
  }
};

// Accepts http and https with a host, and mailto with an address part; other schemes, file among
// them, are refused.
bool is_openable(const QUrl& url) {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == "http" || scheme == "https") return !url.host().isEmpty();
  if (scheme == "mailto") return !url.path().isEmpty();
  return false;
}

std::string parent_folder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // "/a.txt" gives "/", not an empty string, and "/home/a.txt" gives "/home". The path must
  // contain a slash, which revealFile ensures.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

std::shared_ptr<Launcher> Workspace::systemLauncher() { return std::make_shared<SystemLauncher>(); }

Workspace& Workspace::shared() {
  static Workspace workspace(systemLauncher());
  return workspace;
}

Workspace::Workspace(std::shared_ptr<Launcher> launcher) : launcher_(std::move(launcher)) {}

bool Workspace::openURL(std::string_view text) const {
  const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
  if (!is_openable(url)) return false;
  // The encoded URL is plain ASCII, so Latin-1 loses nothing, and it travels as one argument
  // without a shell.
  return launcher_->startDetached("xdg-open", {QString::fromLatin1(url.toEncoded())});
}

bool Workspace::revealFile(const std::string& path) const {
  if (path.empty() || path.front() != '/') return false;
  // Built from the bytes, so a name that is no valid UTF-8 still reaches the file manager.
  const QString fileUrl = QString::fromLatin1(file_url_for_path(path));
  if (launcher_->showItems({fileUrl}, QString())) return true;
  // Without a file manager that answers, the containing folder is opened instead, with the file
  // not selected.
  return launcher_->startDetached("xdg-open", {QString::fromLatin1(file_url_for_path(parent_folder(path)))});
}

}  // namespace pq::kit
