/*
 * Runs a Ruby program behind a Channel: the one ConnectToRubyBridge returns or, when that is null,
 * a ChildProcess owning a QProcess. RubyProcess takes standard output from the channel into
 * output_, from which ReadLine cuts lines and StandardOutput hands over the rest.
 */
#include "support/ruby_process.h"

#include <QProcess>

namespace tessaric::test {
namespace {

class ChildProcess final : public RubyProcess::Channel {
  public:
    explicit ChildProcess(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LC_ALL", "C.UTF-8");
        ruby_.setProcessEnvironment(environment);
        ruby_.start(QStringLiteral(RUBY_EXECUTABLE), arguments);
    }
    ~ChildProcess() override {
        // A Ruby still running gets ten seconds to end by itself before it is killed.
        if (ruby_.state() != QProcess::NotRunning && !ruby_.waitForFinished(10000)) ruby_.kill();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Write(const QByteArray& bytes) override { ruby_.write(bytes); }
    void CloseWrite() override { ruby_.closeWriteChannel(); }
    bool WaitForOutput(int milliseconds) override { return ruby_.waitForReadyRead(milliseconds); }
    bool Finish(int milliseconds) override {
        if (!ruby_.waitForFinished(milliseconds)) {
            ruby_.kill();
            // Waits again after the kill, so that the process has ended before its output and
            // errors are taken.
            ruby_.waitForFinished();
            return false;
        }
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        return ruby_.exitStatus() == QProcess::NormalExit && ruby_.exitCode() == 0;
    }
    QByteArray TakeOutput() override { return ruby_.readAllStandardOutput(); }
    QByteArray TakeError() override { return ruby_.readAllStandardError(); }

  private:
    QProcess ruby_;
};

}  // namespace

RubyProcess::RubyProcess(const QStringList& arguments) : channel_(ConnectToRubyBridge(arguments)) {
    if (!channel_) channel_ = std::make_unique<ChildProcess>(arguments);
}

RubyProcess::~RubyProcess() = default;

QByteArray RubyProcess::ReadLine(int milliseconds) {
    for (;;) {
        output_ += channel_->TakeOutput();
        if (const qsizetype end = output_.indexOf('\n'); end >= 0) {
            // With "a\nb" in output_, this returns "a\n" and keeps "b" for the next call.
            QByteArray line = output_.left(end + 1);
            output_.remove(0, end + 1);
            return line;
        }
        // The time applies to one wait, not the whole line: output without a "\n" starts another
        // wait. A partial line stays in output_ when the time runs out.
        if (!channel_->WaitForOutput(milliseconds)) return {};
    }
}

QByteArray RubyProcess::StandardOutput() {
    QByteArray all = output_ + channel_->TakeOutput();
    output_.clear();
    return all;
}

}  // namespace tessaric::test
