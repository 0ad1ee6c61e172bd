/*
 * Builds, describes and queries saves by running Ruby scripts and passing files through a folder
 * per test. The one-shot helpers go through RunRuby, which closes the input, waits for the end and
 * turns a failed run into a test failure. RubySession instead keeps one script running and
 * exchanges lines with it until it is destroyed.
 */
#include "support/ruby_save.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace tessaric::test {
namespace {

const QString kFixtures = QStringLiteral(FIXTURES_DIR);

// Runs ruby with the arguments; returns its standard output, failing the test on an error.
std::string RunRuby(const QStringList& arguments) {
    RubyProcess ruby(arguments);
    // Ruby gets no input here; closing it lets a script that reads standard input see its end
    // instead of waiting until the timeout.
    ruby.CloseWrite();
    if (!ruby.Finish(60000)) {
        ADD_FAILURE() << "ruby " << arguments.join(' ').toStdString()
                      << " failed: " << ruby.StandardError().toStdString();
        return {};
    }
    return ruby.StandardOutput().toStdString();
}

}  // namespace

QString TempDir() {
    // Made on the first call and shared by the tests of this program; its destructor removes the
    // folder at exit.
    static std::unique_ptr<QTemporaryDir> root = std::make_unique<QTemporaryDir>();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = info ? QString("%1.%2").arg(info->test_suite_name(), info->name()) : "global";
    // Names of parameterized tests contain slashes, which would make nested folders:
    // "Inst/Suite.Case/0" becomes "Inst_Suite.Case_0".
    name.replace('/', '_');
    const QString path = root->filePath(name);
    QDir().mkpath(path);
    return path;
}

QString BuildSaveFile(const std::string& rubyObjects, const QString& fileName) {
    const QString path = TempDir() + "/" + fileName;
    // The inner parentheses keep the expression one argument of write. The path goes through ARGV,
    // so it needs no quoting as Ruby code.
    const QString script =
        QString("SaveBuilder.write(ARGV[0], (%1))").arg(QString::fromStdString(rubyObjects));
    RunRuby({"-r", kFixtures + "/save_builder.rb", "-e", script,
             QString::fromStdString(RubyPath(path))});
    return path;
}

std::string RunFixture(const QString& fixture, const std::string& code, const QStringList& paths) {
    QStringList arguments{"-r", kFixtures + "/" + fixture, "-e", QString::fromStdString(code)};
    for (const QString& path : paths) arguments << QString::fromStdString(RubyPath(path));
    return RunRuby(arguments);
}

Bytes BuildSave(const std::string& rubyObjects) {
    // The file name is fixed, so a second call in the same test overwrites the first file; the
    // bytes returned earlier are not affected.
    return ReadBytes(BuildSaveFile(rubyObjects, "built.sav"));
}

std::string DescribeSaveFile(const QString& path) {
    return RunRuby({kFixtures + "/describe_save.rb", QString::fromStdString(RubyPath(path))});
}

std::string DescribeSave(ByteView bytes) {
    const QString path = TempDir() + "/described.sav";
    WriteBytes(path, bytes);
    return DescribeSaveFile(path);
}

RubySession::RubySession(const QString& script) : ruby_({kFixtures + "/" + script}) {}

RubySession::~RubySession() {
    // The end of input is the script's signal to stop; Finish then waits up to ten seconds and
    // kills it if it is still running.
    ruby_.CloseWrite();
    ruby_.Finish(10000);
}

// Collects lines up to the end marker: "a\nb\nEND\n" gives "a\nb\n". The request must not contain
// a line break of its own, or the script would read it as two requests.
std::string RubySession::Ask(const std::string& line) {
    ruby_.Write(QByteArray::fromStdString(line + "\n"));
    std::string answer;
    for (;;) {
        // The minute counts for one line, so a long answer may take longer in total.
        const QByteArray answered = ruby_.ReadLine(60000);
        if (answered.isEmpty()) {
            ADD_FAILURE() << "ruby gave no answer to " << line << ": "
                          << ruby_.StandardError().toStdString();
            return answer;
        }
        if (answered == "END\n") return answer;
        answer += answered.toStdString();
    }
}

Bytes ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

void WriteBytes(const QString& path, ByteView bytes) {
    QFile file(path);
    // On failure ASSERT_TRUE returns from this function only; the caller goes on without the file
    // written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

}  // namespace tessaric::test
