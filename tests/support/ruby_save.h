#pragma once
// Saves for tests, built and read back by real Ruby (tests/fixtures/*.rb).

#include <QString>
#include <string>

#include "marshal/save_image.h"
#include "support/ruby_process.h"

namespace tessaric::test {

// A folder of its own for the running test, removed when the test program ends.
QString TempDir();

// Runs the Ruby expression, which yields an array of objects (the classes of
// tests/fixtures/save_builder.rb are loaded), and returns the bytes of their dumps one after
// the other. Fails the current test when Ruby reports an error.
Bytes BuildSave(const std::string& rubyObjects);

// Writes the save built from the expression to a file in TempDir() and returns its path.
QString BuildSaveFile(const std::string& rubyObjects, const QString& fileName = "test.sav");

// Runs the Ruby code with tests/fixtures/`fixture` loaded and the paths as ARGV (as Ruby opens
// them); returns what it prints. Fails the current test when Ruby reports an error.
std::string RunFixture(const QString& fixture, const std::string& code,
                       const QStringList& paths = {});

// One line per dump, as Ruby's Marshal.load reads it ("ERROR: ..." when it cannot).
std::string DescribeSave(ByteView bytes);
std::string DescribeSaveFile(const QString& path);

// A script of tests/fixtures kept running to answer one request line after another, so that
// many checks start Ruby once.
class RubySession {
  public:
    explicit RubySession(const QString& script);
    ~RubySession();
    RubySession(const RubySession&) = delete;
    RubySession& operator=(const RubySession&) = delete;

    // Sends the line; returns the lines answered before the line "END". Fails the current test
    // when the script does not answer.
    std::string Ask(const std::string& line);

  private:
    RubyProcess ruby_;
};

Bytes ReadBytes(const QString& path);
void WriteBytes(const QString& path, ByteView bytes);

}  // namespace tessaric::test
