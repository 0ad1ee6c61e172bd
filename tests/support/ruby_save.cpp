#include "support/ruby_save.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

namespace tessaric::test {
namespace {

const QString kFixtures = QStringLiteral(FIXTURES_DIR);

// Starts ruby with the arguments.
void StartRuby(QProcess& ruby, const QStringList& arguments) {
    // the scripts and the saves hold Chinese names: read and print them as UTF-8 whatever the
    // machine's locale
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    ruby.setProcessEnvironment(environment);
    ruby.start(QStringLiteral(RUBY_EXECUTABLE), arguments);
}

// Runs ruby with the arguments; returns its standard output, failing the test on an error.
std::string RunRuby(const QStringList& arguments) {
    QProcess ruby;
    StartRuby(ruby, arguments);
    if (!ruby.waitForFinished(60000) || ruby.exitStatus() != QProcess::NormalExit ||
        ruby.exitCode() != 0) {
        ADD_FAILURE() << "ruby " << arguments.join(' ').toStdString()
                      << " failed: " << ruby.readAllStandardError().toStdString();
        return {};
    }
    return ruby.readAllStandardOutput().toStdString();
}

}  // namespace

QString TempDir() {
    static std::unique_ptr<QTemporaryDir> root = std::make_unique<QTemporaryDir>();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = info ? QString("%1.%2").arg(info->test_suite_name(), info->name()) : "global";
    name.replace('/', '_');
    const QString path = root->filePath(name);
    QDir().mkpath(path);
    return path;
}

QString BuildSaveFile(const std::string& rubyObjects, const QString& fileName) {
    const QString path = TempDir() + "/" + fileName;
    const QString script =
        QString("SaveBuilder.write(ARGV[0], (%1))").arg(QString::fromStdString(rubyObjects));
    RunRuby({"-r", kFixtures + "/save_builder.rb", "-e", script, path});
    return path;
}

std::string RunFixture(const QString& fixture, const std::string& code,
                       const QStringList& arguments) {
    return RunRuby(
        QStringList{"-r", kFixtures + "/" + fixture, "-e", QString::fromStdString(code)} +
        arguments);
}

Bytes BuildSave(const std::string& rubyObjects) {
    return ReadBytes(BuildSaveFile(rubyObjects, "built.sav"));
}

std::string DescribeSaveFile(const QString& path) {
    return RunRuby({kFixtures + "/describe_save.rb", path});
}

std::string DescribeSave(ByteView bytes) {
    const QString path = TempDir() + "/described.sav";
    WriteBytes(path, bytes);
    return DescribeSaveFile(path);
}

RubySession::RubySession(const QString& script) { StartRuby(ruby_, {kFixtures + "/" + script}); }

RubySession::~RubySession() {
    ruby_.closeWriteChannel();
    if (!ruby_.waitForFinished(10000)) ruby_.kill();
}

std::string RubySession::Ask(const std::string& line) {
    ruby_.write(QByteArray::fromStdString(line + "\n"));
    std::string answer;
    for (;;) {
        while (ruby_.canReadLine()) {
            const QByteArray answered = ruby_.readLine();
            if (answered == "END\n") return answer;
            answer += answered.toStdString();
        }
        if (!ruby_.waitForReadyRead(60000)) {
            ADD_FAILURE() << "ruby gave no answer to " << line << ": "
                          << ruby_.readAllStandardError().toStdString();
            return answer;
        }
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
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

}  // namespace tessaric::test
