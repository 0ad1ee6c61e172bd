// The save path on Windows, run under wine: wide-character and long paths, the read-only
// attribute, a save another program holds open, a save behind a link. Every outcome is checked
// on disk through the system's own calls, not through the code under test.

#include <gtest/gtest.h>
#include <windows.h>

#include <QDir>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "file/save_file.h"
#include "support/file_problems.h"
#include "support/ruby_process.h"
#include "support/ruby_save.h"

// Failure messages show texts as text.
static void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace tessaric {
namespace {

const Bytes kOld = {0x04, 0x08, 0x30};
const Bytes kNew = {0x04, 0x08, 0x54, 0x55};

// The path in the form that reaches any length, made here rather than by the code under test.
std::wstring LongForm(const QString& path) {
    return L"\\\\?\\" + QDir::toNativeSeparators(path).toStdWString();
}

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

Handle Open(const QString& path, DWORD access, DWORD sharing, DWORD disposition) {
    const HANDLE handle = CreateFileW(LongForm(path).c_str(), access, sharing, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

void PutOnDisk(const QString& path, const Bytes& bytes) {
    const Handle file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_TRUE(file) << "cannot create " << path.toStdString() << ": " << GetLastError();
    DWORD written = 0;
    ASSERT_TRUE(
        WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_EQ(written, bytes.size());
}

// The bytes of the file, or "absent".
std::string OnDisk(const QString& path) {
    const Handle file = Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (!file) return "absent";
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr) && read > 0) {
        bytes.append(chunk, read);
    }
    return bytes;
}

std::string Text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// The names in the folder, sorted, on one line.
std::string NamesIn(const QString& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((LongForm(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return "no folder";
    QStringList names;
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        if (name != "." && name != "..") names << name;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    names.sort();
    return names.join(' ').toStdString();
}

// A new folder under the test's folder; `relative` may hold several levels.
QString NewFolder(const QString& relative) {
    const QString folder = test::TempDir() + "/" + relative;
    EXPECT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    return folder;
}

LoadedFile Loaded(const QString& path, const Bytes& bytes) {
    const FileReadResult read = ReadSaveFile(path);
    EXPECT_TRUE(read.ok) << testing::PrintToString(read.problem);
    return LoadedFile{bytes, read.modified};
}

// Names the code page of a Chinese system cannot write (Japanese kana), and a path far beyond
// the 260 characters of the old calls, are read, backed up and written like any other.
TEST(WindowsSaveFile, WritesUnderAnyNameAndLength) {
    QString deep;
    for (int level = 0; level < 5; ++level) deep += QString(60, QChar(u'深')) + "/";
    const struct {
        const char* name;
        QString folder;
        QString file;
    } cases[] = {
        {"Chinese names", QStringLiteral("存档"), QStringLiteral("三国志.sav")},
        {"Japanese folder", QStringLiteral("セーブデータ"), QStringLiteral("保存.sav")},
        {"longer than 260 characters", deep + "end", QStringLiteral("a.sav")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = NewFolder(c.folder);
        const QString path = folder + "/" + c.file;
        PutOnDisk(path, kOld);
        const FileWriteResult result = SaveFileWriter().Write(path, kNew, Loaded(path, kOld));
        EXPECT_TRUE(result.ok) << testing::PrintToString(result.error);
        EXPECT_TRUE(result.warnings.empty()) << testing::PrintToString(result.warnings);
        EXPECT_EQ(result.backupPath, path + ".bak");
        EXPECT_EQ(OnDisk(path), Text(kNew));
        EXPECT_EQ(OnDisk(path + ".bak"), Text(kOld));
        EXPECT_EQ(NamesIn(folder), (c.file + " " + c.file + ".bak").toStdString());
    }
    EXPECT_GT((test::TempDir() + "/" + deep + "end/a.sav").size(), 300);
}

// The read-only attribute is Windows' read-only save: refused, nothing written, the attribute
// kept.
TEST(WindowsSaveFile, RefusesASaveMarkedReadOnly) {
    const QString folder = NewFolder("read-only");
    const QString path = folder + "/a.sav";
    PutOnDisk(path, kOld);
    ASSERT_TRUE(SetFileAttributesW(LongForm(path).c_str(), FILE_ATTRIBUTE_READONLY));
    const FileWriteResult result = SaveFileWriter().Write(path, kNew);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.refusal, WriteRefusal::ReadOnly);
    EXPECT_EQ(OnDisk(path), Text(kOld));
    EXPECT_EQ(NamesIn(folder), "a.sav");
    EXPECT_EQ(GetFileAttributesW(LongForm(path).c_str()) & FILE_ATTRIBUTE_READONLY,
              DWORD{FILE_ATTRIBUTE_READONLY});
    SetFileAttributesW(LongForm(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A save another program (the game) holds open: one that lets others read it is backed up, and
// replacing it is refused as in use; one that lets no one read it cannot even be backed up, and
// the reason says it is in use. Either way the save keeps its bytes and no temporary file stays;
// once the other program lets go, the save is written.
TEST(WindowsSaveFile, RefusesASaveAnotherProgramHoldsOpen) {
    const struct {
        const char* name;
        DWORD sharing;
        WriteRefusal refusal;
        std::optional<FileProblem> error;
        const char* names;
    } cases[] = {
        {"shared for reading", FILE_SHARE_READ, WriteRefusal::InUse, std::nullopt,
         "a.sav a.sav.bak"},
        {"not shared", 0, WriteRefusal::None,
         FileProblem{.error = {ERROR_SHARING_VIOLATION, std::system_category()}}, "a.sav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = NewFolder(c.name);
        const QString path = folder + "/a.sav";
        PutOnDisk(path, kOld);
        SaveFileWriter writer;
        {
            const Handle game = Open(path, GENERIC_READ, c.sharing, OPEN_EXISTING);
            ASSERT_TRUE(game);
            const FileWriteResult refused = writer.Write(path, kNew);
            EXPECT_FALSE(refused.ok);
            EXPECT_EQ(refused.refusal, c.refusal);
            EXPECT_EQ(refused.error, c.error);
            EXPECT_TRUE(refused.warnings.empty()) << testing::PrintToString(refused.warnings);
            EXPECT_EQ(NamesIn(folder), c.names);
        }
        EXPECT_EQ(OnDisk(path), Text(kOld));  // read once the other program let go
        const FileWriteResult written = writer.Write(path, kNew);
        EXPECT_TRUE(written.ok) << testing::PrintToString(written.error);
        EXPECT_EQ(OnDisk(path), Text(kNew));
        EXPECT_EQ(OnDisk(path + ".bak"), Text(kOld));
    }
}

// A save reached through a link is written to the file the link leads to, beside it; the link
// stays a link. (wine shows a Linux symbolic link as the file it leads to; Ruby makes it.)
TEST(WindowsSaveFile, WritesThroughALink) {
    const QString real = NewFolder("real");
    const QString elsewhere = NewFolder("elsewhere");
    const QString target = real + "/a.sav";
    const QString link = elsewhere + "/link.sav";
    PutOnDisk(target, kOld);
    test::RubyProcess ruby({"-e", "File.symlink(ARGV[0], ARGV[1]); puts File.symlink?(ARGV[1])",
                            QString::fromStdString(test::RubyPath(target)),
                            QString::fromStdString(test::RubyPath(elsewhere)) + "/link.sav"});
    ruby.CloseWrite();
    ASSERT_TRUE(ruby.Finish(60000)) << ruby.StandardError().toStdString();
    ASSERT_EQ(ruby.StandardOutput(), "true\n");

    const FileWriteResult result = SaveFileWriter().Write(link, kNew, Loaded(link, kOld));
    EXPECT_TRUE(result.ok) << testing::PrintToString(result.error);
    EXPECT_EQ(OnDisk(target), Text(kNew));
    EXPECT_EQ(OnDisk(target + ".bak"), Text(kOld));
    EXPECT_EQ(NamesIn(real), "a.sav a.sav.bak");
    EXPECT_EQ(NamesIn(elsewhere), "link.sav");

    test::RubyProcess check({"-e", "puts File.symlink?(ARGV[0])",
                             QString::fromStdString(test::RubyPath(elsewhere)) + "/link.sav"});
    check.CloseWrite();
    ASSERT_TRUE(check.Finish(60000));
    EXPECT_EQ(check.StandardOutput(), "true\n");
}

}  // namespace
}  // namespace tessaric
