#include "file/save_file.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "support/file_problems.h"
#include "support/ruby_save.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif
#ifdef __linux__
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// Failure messages show texts as text.
static void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace tessaric {
namespace {

namespace fs = std::filesystem;

const Bytes kOld = {0x04, 0x08, 0x30};
const Bytes kNew = {0x04, 0x08, 0x54, 0x55};

// The names, sorted, on one line.
std::string Listing(QStringList names) {
    names.sort();
    return names.join(' ').toStdString();
}

// Every file in the folder, hidden ones included.
std::string FilesIn(const QString& folder) {
    return Listing(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System));
}

// A folder of its own under the test's folder.
QString NewFolder(const QString& name) {
    const QString folder = test::TempDir() + "/" + name;
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder;
}

// Reads on a thread of its own, so that a read that waits fails the test instead of hanging it.
std::optional<FileReadResult> ReadWithin(const QString& path, std::chrono::seconds limit) {
    auto promise = std::make_shared<std::promise<FileReadResult>>();
    std::future<FileReadResult> read = promise->get_future();
    std::thread([promise, path] { promise->set_value(ReadSaveFile(path)); }).detach();
    if (read.wait_for(limit) != std::future_status::ready) return std::nullopt;
    return read.get();
}

TEST(ReadSaveFile, WholeFile) {
    for (const Bytes& bytes : {kOld, Bytes{}}) {
        const QString path = test::TempDir() + "/a.sav";
        test::WriteBytes(path, bytes);
        const FileReadResult read = ReadSaveFile(path);
        EXPECT_TRUE(read.ok);
        EXPECT_EQ(read.bytes, bytes);
    }
}

// Whatever is no regular file of a plausible size is refused at once, unread.
TEST(ReadSaveFile, RefusesWhatCannotBeASaveWithoutWaiting) {
    const QString folder = test::TempDir();
    const QString huge = folder + "/huge.sav";
    {
        QFile file(huge);  // sparse: takes no room on the disk
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize((qint64{256} << 20) + 1));
    }
    const FileProblem notRegular{.fault = FileFault::kNotRegularFile};
    struct Case {
        const char* name;
        QString path;
        FileProblem problem;
    };
    std::vector<Case> cases = {
        {"folder", folder, notRegular},
        {"over 256 MiB", huge, {.fault = FileFault::kTooLarge}},
        {"missing",
         folder + "/missing.sav",
         {.error = std::make_error_code(std::errc::no_such_file_or_directory)}},
    };
#ifndef _WIN32
    const QString fifo = folder + "/fifo.sav";
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    cases.push_back({"FIFO", fifo, notRegular});
    cases.push_back({"endless device", "/dev/zero", notRegular});
#endif
#ifdef __linux__
    // a regular file whose stated size (0) is not what it holds
    cases.push_back(
        {"size changes while read", "/proc/self/status", {.fault = FileFault::kSizeChanged}});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FileReadResult> read = ReadWithin(c.path, std::chrono::seconds(10));
        ASSERT_TRUE(read) << "the read did not return";
        EXPECT_FALSE(read->ok);
        EXPECT_EQ(read->problem, c.problem);
        EXPECT_TRUE(read->bytes.empty());
    }
}

TEST(SaveFileWriter, BacksUpTheFileBeforeTheRunsFirstWriteOnly) {
    const QString path = test::TempDir() + "/a.sav";
    test::WriteBytes(path, kOld);
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;  // 0640
    QFile::setPermissions(path, mode);
    SaveFileWriter writer;

    const FileWriteResult first = writer.Write(path, kNew);
    ASSERT_TRUE(first.ok) << testing::PrintToString(first.error);
    EXPECT_EQ(first.backupPath, path + ".bak");
    EXPECT_EQ(test::ReadBytes(path), kNew);
    EXPECT_EQ(test::ReadBytes(path + ".bak"), kOld);
#ifndef _WIN32  // a Windows file has no mode beyond its read-only attribute
    EXPECT_EQ(QFile::permissions(path) & 0x7077, mode);
    EXPECT_EQ(QFile::permissions(path + ".bak") & 0x7077, mode);
#endif

    const Bytes third = {0x04, 0x08, 0x46};
    const FileWriteResult second = writer.Write(path, third);
    ASSERT_TRUE(second.ok);
    EXPECT_TRUE(second.backupPath.isEmpty());
    EXPECT_EQ(test::ReadBytes(path), third);
    EXPECT_EQ(test::ReadBytes(path + ".bak"), kOld);  // still the file as it was first
    EXPECT_EQ(FilesIn(test::TempDir()), "a.sav a.sav.bak");
}

// Each run (a writer of its own) keeps the save as it found it. The first backup ever is never
// replaced; the later ones carry a time stamp, unique within a second, and the newest ten stay.
TEST(SaveFileWriter, EveryRunKeepsItsBackupTheNewestTenStay) {
    const QString path = test::TempDir() + "/a.sav";
    test::WriteBytes(path, kOld);
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QFile::setPermissions(path, mode);
    const QRegularExpression stamped(R"(^a\.sav\.\d{8}-\d{6}(-\d+)?\.bak$)");

    QStringList backups;
    for (std::uint8_t run = 1; run <= 12; ++run) {
        SCOPED_TRACE(run);
        const Bytes before = test::ReadBytes(path);
        SaveFileWriter writer;
        const FileWriteResult result = writer.Write(path, Bytes{0x04, 0x08, 0x69, run});
        ASSERT_TRUE(result.ok) << testing::PrintToString(result.error);
        EXPECT_TRUE(result.warnings.empty()) << testing::PrintToString(result.warnings);
        const QString name = QFileInfo(result.backupPath).fileName();
        if (run == 1) {
            EXPECT_EQ(name, "a.sav.bak");
        } else {
            EXPECT_TRUE(stamped.match(name).hasMatch()) << name.toStdString();
            backups << name;
        }
        EXPECT_EQ(test::ReadBytes(result.backupPath), before);
#ifndef _WIN32  // a Windows file has no mode beyond its read-only attribute
        EXPECT_EQ(QFile::permissions(result.backupPath) & 0x7077, mode);
#endif
    }
    EXPECT_EQ(test::ReadBytes(path + ".bak"), kOld);
    // the second run's backup, the oldest time-stamped one, made way for the twelfth run's
    QStringList expected = backups.mid(1);
    expected << "a.sav"
             << "a.sav.bak";
    EXPECT_EQ(FilesIn(test::TempDir()), Listing(expected));
}

// Backups are pruned by when they were written, not by the clock in their names: a clock that
// once ran ahead left names that sort after every later backup. The backup just written always
// stays; one stamped later than the clock stays too, and the writer says the clock disagrees.
TEST(SaveFileWriter, PrunesBackupsByWhenTheyWereWritten) {
    const struct {
        const char* name;
        const char* firstStamp;  // the stamps of ten earlier backups count up from here
        bool aheadOfClock;
    } cases[] = {
        {"stamps from a clock that ran ahead", "20990101-000000", true},
        {"stamps in the past", "20200101-000000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = NewFolder(c.name);
        const QString path = folder + "/a.sav";
        test::WriteBytes(path, kOld);
        test::WriteBytes(path + ".bak", kOld);
        // written one hour apart, the first written last: the names sort against the times
        const QDateTime first = QDateTime::fromString(c.firstStamp, "yyyyMMdd-HHmmss");
        const fs::file_time_type now = fs::file_time_type::clock::now();
        QStringList earlier;
        for (int n = 0; n < 10; ++n) {
            const QString name =
                QString("a.sav.%1.bak").arg(first.addSecs(n).toString("yyyyMMdd-HHmmss"));
            test::WriteBytes(folder + "/" + name, kOld);
            fs::last_write_time(NativePath(folder + "/" + name), now - std::chrono::hours(n + 1));
            earlier << name;
        }
        const FileWriteResult result = SaveFileWriter().Write(path, kNew);
        ASSERT_TRUE(result.ok) << testing::PrintToString(result.error);
        EXPECT_EQ(result.backupsAheadOfClock, c.aheadOfClock);
        ASSERT_FALSE(result.backupPath.isEmpty());
        EXPECT_EQ(test::ReadBytes(result.backupPath), kOld);
        // ahead of the clock: every one stays; else the one written first (the last name) goes
        QStringList kept = c.aheadOfClock ? earlier : earlier.mid(0, 9);
        kept << "a.sav"
             << "a.sav.bak" << QFileInfo(result.backupPath).fileName();
        EXPECT_EQ(FilesIn(folder), Listing(kept));
    }
}

// A write by another program after the last look, right before the new file takes the save's
// place, is never lost: the exchange (or, where files cannot be exchanged, a second name of the
// old file) shows it, it is put back in place and the save is refused as changed on disk.
TEST(SaveFileWriter, AWriteAtTheLastMomentIsKept) {
    const Bytes theirs = {0x04, 0x08, 0x46};
    const auto notSupported = [](const QString&, const QString&) {
        return std::make_error_code(std::errc::not_supported);
    };
    const auto inPlace = [&](const QString& path) { test::WriteBytes(path, theirs); };
    const auto byRename = [&](const QString& path) {
        test::WriteBytes(path + ".game", theirs);
        ASSERT_TRUE(QFile::rename(path + ".game", path) ||
                    (QFile::remove(path) && QFile::rename(path + ".game", path)));
    };
    const struct {
        const char* name;
        WriteSteps::ExchangeStep exchange;
        std::function<void(const QString&)> otherProgram;
        int exchanges;  // the swap and the swap back, or the one that was not supported
    } cases[] = {
#ifndef _WIN32  // Windows exchanges no files
        {"exchanged, written in place", ExchangeFiles, inPlace, 2},
        {"exchanged, replaced", ExchangeFiles, byRename, 2},
#endif
        {"no exchange, written in place", notSupported, inPlace, 1},
        {"no exchange, replaced", notSupported, byRename, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = NewFolder(c.name);
        const QString path = folder + "/a.sav";
        test::WriteBytes(path, kOld);
        const FileReadResult load = ReadSaveFile(path);
        ASSERT_TRUE(load.ok);
        WriteSteps steps;
        int exchanges = 0;
        steps.exchange = [&](const QString& first, const QString& second) {
            ++exchanges;
            return c.exchange(first, second);
        };
        steps.unchanged = [&](const QString& file, const LoadedFile& expected) {
            const bool unchanged = FileUnchanged(file, expected);
            c.otherProgram(file);  // after the look
            return unchanged;
        };
        const FileWriteResult result =
            SaveFileWriter(steps).Write(path, kNew, LoadedFile{load.bytes, load.modified});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.refusal, WriteRefusal::ChangedOnDisk);
        EXPECT_TRUE(result.keptChangedPath.isEmpty());
        EXPECT_EQ(test::ReadBytes(path), theirs);
        EXPECT_EQ(test::ReadBytes(path + ".bak"), kOld);
        EXPECT_EQ(FilesIn(folder), "a.sav a.sav.bak");
        EXPECT_EQ(exchanges, c.exchanges);
    }
}

#ifndef _WIN32  // Windows exchanges no files
// Should the other program's bytes not go back in place, the new bytes stay in the save and
// the other program's are kept as a backup, which the writer names.
TEST(SaveFileWriter, AWriteAtTheLastMomentThatCannotGoBackIsKeptAsABackup) {
    const Bytes theirs = {0x04, 0x08, 0x46};
    const QString path = test::TempDir() + "/a.sav";
    test::WriteBytes(path, kOld);
    const FileReadResult load = ReadSaveFile(path);
    ASSERT_TRUE(load.ok);
    WriteSteps steps;
    int exchanges = 0;
    steps.exchange = [&](const QString& first, const QString& second) {
        return ++exchanges == 1 ? ExchangeFiles(first, second)
                                : std::make_error_code(std::errc::io_error);
    };
    steps.unchanged = [&](const QString& file, const LoadedFile& expected) {
        const bool unchanged = FileUnchanged(file, expected);
        test::WriteBytes(file, theirs);
        return unchanged;
    };
    const FileWriteResult result =
        SaveFileWriter(steps).Write(path, kNew, LoadedFile{load.bytes, load.modified});
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(test::ReadBytes(path), kNew);
    EXPECT_EQ(test::ReadBytes(path + ".bak"), kOld);
    ASSERT_FALSE(result.keptChangedPath.isEmpty());
    EXPECT_EQ(test::ReadBytes(result.keptChangedPath), theirs);
    EXPECT_EQ(FilesIn(test::TempDir()),
              Listing({"a.sav", "a.sav.bak", QFileInfo(result.keptChangedPath).fileName()}));
}
#endif

// A step of the writing that fails, of the backup or of the save, leaves the save and every
// earlier backup as they were and no new file behind, and says why.
TEST(SaveFileWriter, AFailedStepChangesNothing) {
    using FileStep = WriteSteps::FileStep;
    const auto failsWith = [](std::errc error) -> FileStep {
        return [error](NewFile&) { return std::make_error_code(error); };
    };
    const auto writeHalf = [](QIODevice& device, ByteView bytes) {
        WriteAllBytes(device, bytes.first(bytes.size() / 2));
        return false;
    };
    const auto writeFirstByteOnlyAndClaimAll = [](QIODevice& device, ByteView bytes) {
        WriteAllBytes(device, bytes.first(1));
        return true;
    };
    const auto writeAlteredByte = [](QIODevice& device, ByteView bytes) {
        Bytes altered(bytes.begin(), bytes.end());
        altered.back() ^= 0xFF;
        return WriteAllBytes(device, altered);
    };
    const Bytes kEarlier = {0x04, 0x08, 0x46};
    const FileProblem diskFull{.error = std::make_error_code(std::errc::no_space_on_device)};
    const struct {
        const char* name;
        int failingFile;  // 1: the backup, 2: the save
        WriteSteps::WriteStep write;
        FileStep flush;
        FileStep sync;
        FileProblem error;
    } cases[] = {
        {"backup written half-way", 1, writeHalf, {}, {}, {.fault = FileFault::kWriteIncomplete}},
        {"save written half-way", 2, writeHalf, {}, {}, {.fault = FileFault::kWriteIncomplete}},
        {"backup flush, disk full", 1, {}, failsWith(std::errc::no_space_on_device), {}, diskFull},
        {"save flush, disk full", 2, {}, failsWith(std::errc::no_space_on_device), {}, diskFull},
        {"backup sync, disk full", 1, {}, {}, failsWith(std::errc::no_space_on_device), diskFull},
        {"save sync, I/O error",
         2,
         {},
         {},
         failsWith(std::errc::io_error),
         {.error = std::make_error_code(std::errc::io_error)}},
        {"save short, claimed whole",
         2,
         writeFirstByteOnlyAndClaimAll,
         {},
         {},
         {.fault = FileFault::kWrittenLengthDiffers, .expected = 4, .actual = 1}},
        {"backup altered", 1, writeAlteredByte, {}, {}, {.fault = FileFault::kWrittenBytesDiffer}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = NewFolder(c.name);
        const QString path = folder + "/a.sav";
        test::WriteBytes(path, kOld);
        ASSERT_TRUE(SaveFileWriter().Write(path, kEarlier).ok);  // an earlier run: a.sav.bak

        int file = 0;  // the file being written: 1 the backup, 2 the save
        WriteSteps steps;
        steps.write = [&](QIODevice& device, ByteView bytes) {
            ++file;
            return file == c.failingFile && c.write ? c.write(device, bytes)
                                                    : WriteAllBytes(device, bytes);
        };
        steps.flush = [&](NewFile& f) {
            return file == c.failingFile && c.flush ? c.flush(f) : f.Flush();
        };
        steps.sync = [&](NewFile& f) {
            return file == c.failingFile && c.sync ? c.sync(f) : f.Sync();
        };
        SaveFileWriter writer(steps);
        const FileWriteResult result = writer.Write(path, kNew);

        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(file, c.failingFile);
        EXPECT_EQ(test::ReadBytes(path), kEarlier);
        EXPECT_EQ(test::ReadBytes(path + ".bak"), kOld);
        QStringList expected = {"a.sav", "a.sav.bak"};
        if (c.failingFile == 2) {  // the backup was made before the save failed, and is kept
            EXPECT_EQ(test::ReadBytes(result.backupPath), kEarlier);
            expected << QFileInfo(result.backupPath).fileName();
        } else {
            EXPECT_TRUE(result.backupPath.isEmpty());
        }
        EXPECT_EQ(FilesIn(folder), Listing(expected));
    }
}

// Once the new file is in place the save is written; a folder that cannot be synced after
// only earns a warning.
TEST(SaveFileWriter, AFolderThatCannotBeSyncedIsAWarning) {
    const QString path = test::TempDir() + "/a.sav";
    test::WriteBytes(path, kOld);
    WriteSteps steps;
    steps.syncFolder = [](const QString&) { return std::make_error_code(std::errc::io_error); };
    const FileWriteResult result = SaveFileWriter(steps).Write(path, kNew);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(test::ReadBytes(path), kNew);
    EXPECT_EQ(test::ReadBytes(path + ".bak"), kOld);
    const SideProblem notSynced{SideStep::kSyncFolder, std::make_error_code(std::errc::io_error)};
    // after the backup, after the save
    EXPECT_EQ(result.warnings, std::vector<SideProblem>({notSynced, notSynced}));
}

TEST(SaveFileWriter, RefusesWhenTheFileCannotBeRead) {
    const QString folder = test::TempDir();
    const QString missing = folder + "/missing.sav";
    const FileWriteResult result = SaveFileWriter().Write(missing, kNew);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error,
              FileProblem{.error = std::make_error_code(std::errc::no_such_file_or_directory)});
    EXPECT_EQ(FilesIn(folder), "");
}

#ifndef _WIN32
// A save opened through a symbolic link, however it leads there, is written to the file the link
// leads to, backed up beside that file; the link stays as it was and nothing is added beside it.
TEST(SaveFileWriter, WritesThroughALink) {
    const struct {
        const char* name;
        QString target;  // as the link holds it, relative to the link's folder or absolute
        bool throughASecondLink;
    } cases[] = {
        {"absolute", "", false},
        {"relative", "../real/a.sav", false},
        {"link to a link", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = NewFolder(c.name);
        const QString real = NewFolder(QString(c.name) + "/real") + "/a.sav";
        const QString links = NewFolder(QString(c.name) + "/links");
        test::WriteBytes(real, kOld);
        QString target = c.target.isEmpty() ? real : c.target;
        if (c.throughASecondLink) {
            ASSERT_EQ(symlink(QFile::encodeName(real).constData(),
                              QFile::encodeName(root + "/middle.sav").constData()),
                      0);
            target = root + "/middle.sav";
        }
        const QString link = links + "/game.sav";
        ASSERT_EQ(
            symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);

        SaveFileWriter writer;
        const FileWriteResult result = writer.Write(link, kNew);
        ASSERT_TRUE(result.ok) << testing::PrintToString(result.error);
        EXPECT_EQ(fs::read_symlink(NativePath(link)), NativePath(target));
        EXPECT_EQ(test::ReadBytes(real), kNew);
        EXPECT_EQ(result.backupPath, real + ".bak");
        EXPECT_EQ(test::ReadBytes(real + ".bak"), kOld);
        EXPECT_EQ(FilesIn(links), "game.sav");
        EXPECT_EQ(FilesIn(QFileInfo(real).absolutePath()), "a.sav a.sav.bak");

        // a later write of the run through the link is the same file: no second backup
        const Bytes third = {0x04, 0x08, 0x46};
        const FileWriteResult again = writer.Write(link, third);
        EXPECT_TRUE(again.ok);
        EXPECT_TRUE(again.backupPath.isEmpty());
        EXPECT_EQ(test::ReadBytes(real), third);
        EXPECT_EQ(fs::read_symlink(NativePath(link)), NativePath(target));
    }
}
#endif

// A save its owner may not write is refused, even when the editor runs as root and the system
// would let it write; no file changes and none is added.
TEST(SaveFileWriter, RefusesAReadOnlySave) {
    const struct {
        const char* name;
        QFile::Permissions mode;
    } cases[] = {
        {"0444", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther},
#ifndef _WIN32  // a Windows file is read-only for all or for none
        {"0464, only its group may write",
         QFile::ReadOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = NewFolder(c.name);
        const QString path = folder + "/a.sav";
        test::WriteBytes(path, kOld);
        ASSERT_TRUE(QFile::setPermissions(path, c.mode));
        const FileWriteResult result = SaveFileWriter().Write(path, kNew);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.refusal, WriteRefusal::ReadOnly);
        EXPECT_TRUE(result.backupPath.isEmpty());
        EXPECT_EQ(test::ReadBytes(path), kOld);
        EXPECT_EQ(QFile::permissions(path) & 0x7077, c.mode);
        EXPECT_EQ(FilesIn(folder), "a.sav");
    }
}

// The file is written only while it holds what was loaded: the earlier look (before the backup)
// and the last one (right before the rename) each refuse a file another program wrote, found by
// its size, its time or its bytes; that program's bytes stay, and no temporary file.
TEST(SaveFileWriter, RefusesAFileChangedSinceTheLoad) {
    const Bytes sameSize = {0x04, 0x08, 0x46};
    const struct {
        const char* name;
        bool beforeTheWrite;  // the other program writes before the backup; otherwise at the
                              // last look before the rename
        Bytes written;        // empty: the bytes are left alone
        bool sameTime;        // the file's time is set back to the time at the load
    } cases[] = {
        {"nothing changed", false, {}, false},
        {"other bytes of the same size and time", false, sameSize, true},
        {"other size", false, Bytes{0x04, 0x08, 0x54, 0x55, 0x56}, true},
        {"same bytes written again later", false, kOld, false},
        {"other bytes before the backup", true, sameSize, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = NewFolder(c.name);
        const QString path = folder + "/a.sav";
        test::WriteBytes(path, kOld);
        const FileReadResult load = ReadSaveFile(path);
        ASSERT_TRUE(load.ok);
        const LoadedFile loaded{load.bytes, load.modified};
        const auto otherProgram = [&] {
            if (c.written.empty()) return;
            // a later time than the load's, as a write a moment later gives
            const fs::file_time_type later = load.modified + std::chrono::seconds(2);
            test::WriteBytes(path, c.written);
            fs::last_write_time(NativePath(path), c.sameTime ? load.modified : later);
        };
        if (c.beforeTheWrite) otherProgram();
        WriteSteps steps;
        int looks = 0;
        steps.unchanged = [&](const QString& file, const LoadedFile& expected) {
            ++looks;
            EXPECT_EQ(file, path);
            if (!c.beforeTheWrite) otherProgram();
            return FileUnchanged(file, expected);
        };
        const FileWriteResult result = SaveFileWriter(steps).Write(path, kNew, loaded);

        const bool changed = !c.written.empty();
        EXPECT_EQ(result.ok, !changed);
        EXPECT_EQ(result.refusal, changed ? WriteRefusal::ChangedOnDisk : WriteRefusal::None);
        EXPECT_EQ(looks, c.beforeTheWrite ? 0 : 1);
        EXPECT_EQ(test::ReadBytes(path), changed ? c.written : kNew);
        // the backup of what was loaded is made before the last look, and kept
        EXPECT_EQ(FilesIn(folder), c.beforeTheWrite ? "a.sav" : "a.sav a.sav.bak");
    }
}

// New files a crash left beside the save or its backups are removed at the next write of the
// save; a new file that a writer holds open, and files of other names, stay.
TEST(SaveFileWriter, RemovesTheTemporaryFilesACrashLeft) {
    const QString folder = test::TempDir();
    const QString path = folder + "/a.sav";
    test::WriteBytes(path, kOld);
    const QStringList left = {"a.sav.tessaric-0123abcd.tmp", "a.sav.bak.tessaric-89abcdef.tmp",
                              "a.sav.20260101-120000-2.bak.tessaric-00000000.tmp"};
    const QStringList others = {"a.sav.tmp", "a.sav.tessaric-0123.tmp",
                                "b.sav.tessaric-0123abcd.tmp", "xa.sav.tessaric-0123abcd.tmp",
                                "a.sav.tessaric-0123abcd.tmp.bak"};
    for (const QString& name : left + others) test::WriteBytes(folder + "/" + name, kOld);
    NewFile inUse;
    ASSERT_FALSE(inUse.Create(folder + "/a.sav.tessaric-fedcba98.tmp"));

    const FileWriteResult result = SaveFileWriter().Write(path, kNew);
    ASSERT_TRUE(result.ok) << testing::PrintToString(result.error);
    EXPECT_TRUE(result.warnings.empty()) << testing::PrintToString(result.warnings);
    EXPECT_EQ(test::ReadBytes(path), kNew);
    EXPECT_EQ(FilesIn(folder),
              Listing(others + QStringList{"a.sav", "a.sav.bak", "a.sav.tessaric-fedcba98.tmp"}));
}

#ifdef __linux__
QString SystemText(int error) {
    return QString::fromLocal8Bit(std::generic_category().message(error));
}

// Run as root, the save and its backup keep the save's owner and group.
TEST(SaveFileWriter, KeepsTheOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    const QString path = test::TempDir() + "/a.sav";
    test::WriteBytes(path, kOld);
    ASSERT_EQ(chown(QFile::encodeName(path).constData(), 65534, 65533), 0);
    const FileWriteResult result = SaveFileWriter().Write(path, kNew);
    ASSERT_TRUE(result.ok) << testing::PrintToString(result.error);
    EXPECT_TRUE(result.warnings.empty()) << testing::PrintToString(result.warnings);
    for (const QString& file : {path, path + ".bak"}) {
        SCOPED_TRACE(file.toStdString());
        struct stat status {};
        ASSERT_EQ(stat(QFile::encodeName(file).constData(), &status), 0);
        EXPECT_EQ(status.st_uid, 65534u);
        EXPECT_EQ(status.st_gid, 65533u);
    }
    EXPECT_EQ(test::ReadBytes(path), kNew);
}

// A user who may not give files away still writes another user's save (the folder lets them),
// and is told the owner could not be kept. The writer runs in a child process as user 65534.
TEST(SaveFileWriter, AnOwnerThatCannotBeKeptIsAWarning) {
    if (geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
    // a folder of its own that the other user can reach: the test's folder is root's alone
    const QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const QString folder = shared.path();
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::Permissions(0x7777)));  // 0777
    const QString path = folder + "/a.sav";
    test::WriteBytes(path, kOld);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::Permissions(0x6666)));  // 0666, root's

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        const FileWriteResult result = SaveFileWriter().Write(path, kNew);
        const std::string warnings = testing::PrintToString(result.warnings);
        const bool told = ::write(pipe[1], warnings.data(), warnings.size()) ==
                          static_cast<ssize_t>(warnings.size());
        const std::vector<SideProblem> ownerNotKept = {
            {SideStep::kKeepOwner, std::make_error_code(std::errc::operation_not_permitted)}};
        _exit(result.ok && told && result.warnings == ownerNotKept ? 0 : 1);
    }
    ::close(pipe[1]);
    QByteArray warning;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) warning.append(buffer, n);
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "warnings: " << warning.toStdString();
    EXPECT_EQ(test::ReadBytes(path), kNew);
    EXPECT_EQ(test::ReadBytes(path + ".bak"), kOld);
}

// A tmpfs of 16 KiB (four pages of 4 KiB) on a folder of the test's own, unmounted at the end.
class SmallDisk {
  public:
    explicit SmallDisk(const QString& folder) : folder_(QFile::encodeName(folder)) {
        if (geteuid() != 0) {
            failure_ = "mounting a tmpfs needs root";
        } else if (mount("tmpfs", folder_.constData(), "tmpfs", 0, "size=16k") != 0) {
            failure_ = "cannot mount a tmpfs: " + SystemText(errno).toStdString();
        }
    }
    ~SmallDisk() {
        if (failure_.empty()) {
            EXPECT_EQ(umount(folder_.constData()), 0) << SystemText(errno).toStdString();
        }
    }
    const std::string& failure() const { return failure_; }

  private:
    QByteArray folder_;
    std::string failure_;
};

// A disk that fills up while the backup or the save is written: nothing changes, and the user is
// told the disk is full.
TEST(SaveFileWriter, AFullDiskChangesNothing) {
    const Bytes old(3000, 0x30);  // one page; the stdio buffer holds it until the flush
    const struct {
        const char* name;
        int fillerPages;  // taken before the write
        std::size_t newSize;
        bool backupMade;
    } cases[] = {
        {"no room for the backup (fails at the flush)", 3, 3000, false},
        {"room for the backup only (the save fails at the flush)", 2, 3000, true},
        {"room for a part of the save (fails at a write)", 0, 13000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = NewFolder(QString("disk%1").arg(c.fillerPages));
        const SmallDisk disk(folder);
        if (!disk.failure().empty()) GTEST_SKIP() << disk.failure();
        const QString path = folder + "/a.sav";
        test::WriteBytes(path, old);
        test::WriteBytes(folder + "/filler", Bytes(c.fillerPages * 4096, 0x46));
        ASSERT_EQ(test::ReadBytes(folder + "/filler").size(), c.fillerPages * 4096);

        const FileWriteResult result = SaveFileWriter().Write(path, Bytes(c.newSize, 0x54));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error,
                  FileProblem{.error = std::make_error_code(std::errc::no_space_on_device)});
        EXPECT_EQ(test::ReadBytes(path), old);
        QStringList expected = {"a.sav", "filler"};
        if (c.backupMade) {
            EXPECT_EQ(test::ReadBytes(path + ".bak"), old);
            expected << "a.sav.bak";
        }
        EXPECT_EQ(FilesIn(folder), Listing(expected));
    }
}
#endif

}  // namespace
}  // namespace tessaric
