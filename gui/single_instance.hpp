#pragma once
// One window per user: a second start hands its claim file to the running
// window, which comes forward, and ends. Linux: a QLocalServer in the user's
// runtime folder; Windows: a named pipe of the user's session (the Windows
// build's Qt has no network module), its data read on a thread of its own.
#include <QString>
#include <functional>
#include <memory>

namespace quillet::gui {

class SingleInstance {
 public:
  // `name`: the channel's name; DefaultName() for the program.
  explicit SingleInstance(QString name = DefaultName());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // The user's channel: in $XDG_RUNTIME_DIR where there is one (a folder only
  // the user can enter), else a name with the user's id; on Windows a pipe
  // named by the user and the session. QUILLET_INSTANCE_NAME stands in for it
  // (the tests' own channel).
  static QString DefaultName();
  const QString& Name() const { return name_; }

  // Hands `file` (empty: none, only come forward) to a running first
  // instance; true when one took it. Nothing is started.
  bool HandOver(const QString& file) const;
  // Becomes the first instance; a name left by one that crashed is taken
  // over. False when the channel cannot be made (the window then runs alone).
  bool Listen();
  // A later start's file (empty: none), called in the window's thread.
  std::function<void(const QString& file)> Received;

  struct Channel;

 private:
  QString name_;
  std::unique_ptr<Channel> channel_;
};

}  // namespace quillet::gui
