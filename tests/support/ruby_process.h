#pragma once
// Ruby run as a program of its own, fed on its standard input and read on its standard output,
// with the scripts and saves read and printed as UTF-8 whatever the machine's locale.
//
// A test program running under wine cannot start the host's Ruby with pipes (wine starts a
// Linux program without the handles it is given). There the test runner
// (scripts/windows/run_under_wine.sh) starts tests/support/ruby_bridge.rb and names its port in
// TESSARIC_RUBY_BRIDGE; Ruby then runs beside the bridge and its input and output travel over
// the connection.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

namespace tessaric::test {

class RubyProcess {
  public:
    // How Ruby is reached: a child process, or the bridge.
    class Channel {
      public:
        virtual ~Channel() = default;
        virtual void Write(const QByteArray& bytes) = 0;
        virtual void CloseWrite() = 0;
        // Waits until more output came; false when none came within the time.
        virtual bool WaitForOutput(int milliseconds) = 0;
        // Waits until Ruby ended; true when it ended in time with status 0.
        virtual bool Finish(int milliseconds) = 0;
        virtual QByteArray TakeOutput() = 0;  // standard output not taken yet
        virtual QByteArray TakeError() = 0;   // standard error not taken yet
    };

    // Starts Ruby with the arguments.
    explicit RubyProcess(const QStringList& arguments);
    ~RubyProcess();
    RubyProcess(const RubyProcess&) = delete;
    RubyProcess& operator=(const RubyProcess&) = delete;

    void Write(const QByteArray& bytes) { channel_->Write(bytes); }
    void CloseWrite() { channel_->CloseWrite(); }
    // The next line of standard output with its "\n"; empty when none came within the time.
    QByteArray ReadLine(int milliseconds);
    // Waits until Ruby ended (kills it when it did not in time); true when it ended with 0.
    bool Finish(int milliseconds) { return channel_->Finish(milliseconds); }
    QByteArray StandardOutput();  // what was not read yet
    QByteArray StandardError() { return channel_->TakeError(); }

  private:
    std::unique_ptr<Channel> channel_;
    QByteArray output_;  // standard output taken from the channel, not read yet
};

// The channel to the bridge, when TESSARIC_RUBY_BRIDGE names one; none elsewhere.
std::unique_ptr<RubyProcess::Channel> ConnectToRubyBridge(const QStringList& arguments);

// The path as Ruby, a program of the host, opens it: under wine, the Linux path of the file.
std::string RubyPath(const QString& path);

}  // namespace tessaric::test
