#include "single_instance.hpp"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <utility>

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#elif defined(QUILLET_QT_NETWORK)
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>
#else
#include <unistd.h>
#endif

namespace quillet::gui {
namespace {

// A path is at most this long: a longer message is no file of ours.
constexpr qsizetype kMaxMessage = 64 * 1024;

}  // namespace

QString SingleInstance::DefaultName() {
  const QString forced = qEnvironmentVariable("QUILLET_INSTANCE_NAME");
  if (!forced.isEmpty()) return forced;
#ifdef _WIN32
  wchar_t user[256] = {};
  DWORD size = 256;
  if (!GetUserNameW(user, &size)) user[0] = 0;
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  // A hash keeps the name to the characters a pipe's name may hold.
  const QByteArray id = QCryptographicHash::hash(QString::fromWCharArray(user).toUtf8(), QCryptographicHash::Sha1).toHex();
  return QStringLiteral("\\\\.\\pipe\\Quillet-%1-%2").arg(QString::fromLatin1(id.left(16))).arg(session);
#else
  // The user's runtime folder only the user can enter; else the temporary
  // folder, under a name with the user's id (the socket itself is the user's only).
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return QDir(runtime).filePath(QStringLiteral("quillet.socket"));
  return QStringLiteral("Quillet-%1").arg(static_cast<qulonglong>(getuid()));
#endif
}

#ifdef _WIN32

// The pipe's server: a thread that takes one message per connection and
// hands it to the window's thread.
struct SingleInstance::Channel {
  std::wstring Name;
  SingleInstance* Owner = nullptr;
  QObject Receiver;  // lives in the window's thread: the messages are queued to it
  std::thread Worker;
  std::atomic<bool> Stop{false};

  ~Channel() {
    if (!Worker.joinable()) return;
    Stop = true;
    // The worker waits for a connection: one from here ends the wait.
    HANDLE wake = CreateFileW(Name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (wake != INVALID_HANDLE_VALUE) CloseHandle(wake);
    Worker.join();
  }
};

SingleInstance::SingleInstance(QString name) : name_(std::move(name)) {}
SingleInstance::~SingleInstance() = default;

bool SingleInstance::HandOver(const QString& file) const {
  const std::wstring pipe = name_.toStdWString();
  HANDLE h = CreateFileW(pipe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PIPE_BUSY && WaitNamedPipeW(pipe.c_str(), 2000))
    h = CreateFileW(pipe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // The started program is in the foreground: it lets the first one come forward.
  AllowSetForegroundWindow(ASFW_ANY);
  const QByteArray message = file.toUtf8() + '\n';
  DWORD written = 0;
  const bool ok = WriteFile(h, message.constData(), static_cast<DWORD>(message.size()), &written, nullptr) &&
                  written == static_cast<DWORD>(message.size());
  FlushFileBuffers(h);
  CloseHandle(h);
  return ok;
}

bool SingleInstance::Listen() {
  auto channel = std::make_unique<Channel>();
  channel->Name = name_.toStdWString();
  channel->Owner = this;
  // The first pipe of the name: a name another program holds is refused.
  // A pipe goes with the process that made it: no crashed instance leaves one.
  HANDLE pipe = CreateNamedPipeW(channel->Name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                                 4096, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return false;
  Channel* c = channel.get();
  c->Worker = std::thread([c, pipe] {
    while (!c->Stop) {
      if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
        DisconnectNamedPipe(pipe);
        Sleep(50);
        continue;
      }
      QByteArray message;
      char buffer[4096];
      DWORD read = 0;
      while (message.size() <= kMaxMessage && ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0)
        message.append(buffer, static_cast<qsizetype>(read));
      DisconnectNamedPipe(pipe);
      if (c->Stop) break;
      const qsizetype end = message.indexOf('\n');
      if (end < 0) continue;
      const QString file = QString::fromUtf8(message.left(end));
      QMetaObject::invokeMethod(
          &c->Receiver, [c, file] { if (c->Owner->Received) c->Owner->Received(file); }, Qt::QueuedConnection);
    }
    CloseHandle(pipe);
  });
  channel_ = std::move(channel);
  return true;
}

#elif defined(QUILLET_QT_NETWORK)

struct SingleInstance::Channel {
  QLocalServer Server;
};

SingleInstance::SingleInstance(QString name) : name_(std::move(name)) {}
SingleInstance::~SingleInstance() = default;

bool SingleInstance::HandOver(const QString& file) const {
  QLocalSocket socket;
  socket.connectToServer(name_, QIODevice::WriteOnly);
  if (!socket.waitForConnected(2000)) return false;
  socket.write(file.toUtf8() + '\n');
  // Once written the first instance has it, even while a box of its own
  // keeps it from reading at once.
  const bool written = socket.waitForBytesWritten(2000);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(2000);
  return written;
}

bool SingleInstance::Listen() {
  // A live first instance is never taken over (Qt's listen would replace its
  // socket); a socket no one answers at (one that crashed) is removed.
  {
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(500)) return false;
  }
  QLocalServer::removeServer(name_);
  auto channel = std::make_unique<Channel>();
  QLocalServer& server = channel->Server;
  // Only this user may connect.
  server.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server.listen(name_)) return false;
  QObject::connect(&server, &QLocalServer::newConnection, &server, [this, &server] {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      auto take = [this, socket] {
        const QByteArray data = socket->peek(kMaxMessage + 1);
        const qsizetype end = data.indexOf('\n');
        if (end < 0) {
          if (data.size() > kMaxMessage) socket->abort();
          return;
        }
        socket->read(end + 1);
        const QString file = QString::fromUtf8(data.left(end));
        socket->disconnectFromServer();
        if (Received) Received(file);
      };
      QObject::connect(socket, &QLocalSocket::readyRead, socket, take);
      if (socket->bytesAvailable() > 0) take();
    }
  });
  channel_ = std::move(channel);
  return true;
}

#else

// Without Qt's network module and outside Windows: every start has its own window.
struct SingleInstance::Channel {};
SingleInstance::SingleInstance(QString name) : name_(std::move(name)) {}
SingleInstance::~SingleInstance() = default;
bool SingleInstance::HandOver(const QString&) const { return false; }
bool SingleInstance::Listen() { return false; }

#endif

}  // namespace quillet::gui
