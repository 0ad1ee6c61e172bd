#include <winsock2.h>  // and windows.h, after it as it must be
#include <ws2tcpip.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <optional>
#include <utility>

#include "support/ruby_process.h"

// Under wine the tests reach the host's Ruby through tests/support/ruby_bridge.rb: the first
// line sent is the arguments as a JSON array, then Ruby's standard input follows; the bridge
// answers with frames of a kind byte ('o' standard output, 'e' standard error, 'x' the exit
// status as decimal digits), a four-byte big-endian length and the bytes. On Windows without
// the bridge, Ruby is a child process as elsewhere.

namespace tessaric::test {
namespace {

class Bridge final : public RubyProcess::Channel {
  public:
    Bridge(SOCKET socket, const QStringList& arguments) : socket_(socket) {
        Write(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) +
              '\n');
    }
    ~Bridge() override { closesocket(socket_); }  // the bridge ends a Ruby still running
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    void Write(const QByteArray& bytes) override {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const int count =
                send(socket_, bytes.constData() + sent, static_cast<int>(bytes.size() - sent), 0);
            if (count <= 0) return;  // Ruby ended: what it answered tells the rest
            sent += count;
        }
    }
    void CloseWrite() override { shutdown(socket_, SD_SEND); }
    bool WaitForOutput(int milliseconds) override {
        const qsizetype before = output_.size();
        const QDeadlineTimer deadline(milliseconds);
        while (output_.size() == before && !exitStatus_) {
            if (!Receive(deadline)) return false;
        }
        return output_.size() > before;
    }
    bool Finish(int milliseconds) override {
        const QDeadlineTimer deadline(milliseconds);
        while (!exitStatus_) {
            if (!Receive(deadline)) return false;
        }
        return *exitStatus_ == 0;
    }
    QByteArray TakeOutput() override { return std::exchange(output_, {}); }
    QByteArray TakeError() override { return std::exchange(error_, {}); }

  private:
    // Reads what came within the time and sorts the whole frames; false when nothing came or
    // the connection ended without an exit status.
    bool Receive(const QDeadlineTimer& deadline) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket_, &readable);
        const auto left = deadline.remainingTime();
        timeval timeout{static_cast<long>(left / 1000), static_cast<long>(left % 1000) * 1000};
        if (select(0, &readable, nullptr, nullptr, &timeout) != 1) return false;
        char chunk[65536];
        const int count = recv(socket_, chunk, sizeof chunk, 0);
        if (count <= 0) {
            if (!exitStatus_) exitStatus_ = -1;
            return false;
        }
        frames_.append(chunk, count);
        constexpr qsizetype kHeader = 5;
        while (frames_.size() >= kHeader) {
            const auto* header = reinterpret_cast<const unsigned char*>(frames_.constData());
            const qsizetype length =
                (qsizetype{header[1]} << 24) | (header[2] << 16) | (header[3] << 8) | header[4];
            if (frames_.size() < kHeader + length) break;
            const QByteArray bytes = frames_.mid(kHeader, length);
            switch (header[0]) {
                case 'o':
                    output_ += bytes;
                    break;
                case 'e':
                    error_ += bytes;
                    break;
                case 'x':
                    exitStatus_ = bytes.toInt();
                    break;
                default:
                    error_ += "unknown frame from the Ruby bridge\n";
                    break;
            }
            frames_.remove(0, kHeader + length);
        }
        return true;
    }

    SOCKET socket_;
    QByteArray frames_;  // received, not sorted yet
    QByteArray output_;
    QByteArray error_;
    std::optional<int> exitStatus_;
};

}  // namespace

std::unique_ptr<RubyProcess::Channel> ConnectToRubyBridge(const QStringList& arguments) {
    bool isPort = false;
    const auto port = qEnvironmentVariable("TESSARIC_RUBY_BRIDGE").toUShort(&isPort);
    if (!isPort) return nullptr;
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) return nullptr;
    const SOCKET connection = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (connection == INVALID_SOCKET) return nullptr;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(connection);
        return nullptr;
    }
    return std::make_unique<Bridge>(connection, arguments);
}

std::string RubyPath(const QString& path) {
    // wine's own call from a Windows path to the Linux one; absent on Windows itself
    using ToUnix = char*(CDECL*)(const wchar_t*);
    static const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    const QString native = QDir::toNativeSeparators(path);
    if (!toUnix) return native.toStdString();
    char* unixPath = toUnix(reinterpret_cast<const wchar_t*>(native.utf16()));
    if (!unixPath) return native.toStdString();
    std::string result(unixPath);
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

}  // namespace tessaric::test
