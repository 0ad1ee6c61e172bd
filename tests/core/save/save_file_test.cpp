#include "save/save_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "support/ruby_save.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif
#ifdef __linux__
#include <sys/mount.h>
#include <unistd.h>
#endif

// Failure messages show texts as text.
static void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace tessaric {
namespace {

const Bytes kOld = {0x04, 0x08, 0x30};
const Bytes kNew = {0x04, 0x08, 0x54, 0x55};

QString SystemText(int error) {
    return QString::fromLocal8Bit(std::generic_category().message(error));
}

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
        EXPECT_EQ(read.failure, ReadFailure::None);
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
    const QString notRegular = "不是普通文件";
    struct Case {
        const char* name;
        QString path;
        ReadFailure failure;
        QString error;
    };
    std::vector<Case> cases = {
        {"folder", folder, ReadFailure::NotRegularFile, notRegular},
        {"over 256 MiB", huge, ReadFailure::TooLarge, "文件过大，不是游戏存档"},
        {"missing", folder + "/missing.sav", ReadFailure::System, SystemText(ENOENT)},
    };
#ifndef _WIN32
    const QString fifo = folder + "/fifo.sav";
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    cases.push_back({"FIFO", fifo, ReadFailure::NotRegularFile, notRegular});
    cases.push_back({"endless device", "/dev/zero", ReadFailure::NotRegularFile, notRegular});
#endif
#ifdef __linux__
    // a regular file whose stated size (0) is not what it holds
    cases.push_back({"size changes while read", "/proc/self/status", ReadFailure::System,
                     "读取时文件大小发生了变化"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FileReadResult> read = ReadWithin(c.path, std::chrono::seconds(10));
        ASSERT_TRUE(read) << "the read did not return";
        EXPECT_FALSE(read->ok);
        EXPECT_EQ(read->failure, c.failure);
        EXPECT_EQ(read->error, c.error);
        EXPECT_TRUE(read->bytes.empty());
    }
}

TEST(ReadSaveFile, FailureMessages) {
    FileReadResult read;
    read.failure = ReadFailure::NotRegularFile;
    read.error = "不是普通文件";
    EXPECT_EQ(ReadFailureMessage("/a/fifo.sav", read), "无法读取文件：/a/fifo.sav（不是普通文件）");
    read.failure = ReadFailure::TooLarge;
    read.error = "文件过大，不是游戏存档";
    EXPECT_EQ(ReadFailureMessage("/a/huge.sav", read), "文件过大，不是游戏存档");
}

TEST(SaveFileWriter, BacksUpTheFileBeforeTheRunsFirstWriteOnly) {
    const QString path = test::TempDir() + "/a.sav";
    test::WriteBytes(path, kOld);
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;  // 0640
    QFile::setPermissions(path, mode);
    SaveFileWriter writer;

    const FileWriteResult first = writer.Write(path, kNew);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.backupPath, path + ".bak");
    EXPECT_EQ(test::ReadBytes(path), kNew);
    EXPECT_EQ(test::ReadBytes(path + ".bak"), kOld);
    EXPECT_EQ(QFile::permissions(path) & 0x7077, mode);
    EXPECT_EQ(QFile::permissions(path + ".bak") & 0x7077, mode);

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
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_TRUE(result.warning.isEmpty()) << result.warning.toStdString();
        const QString name = QFileInfo(result.backupPath).fileName();
        if (run == 1) {
            EXPECT_EQ(name, "a.sav.bak");
        } else {
            EXPECT_TRUE(stamped.match(name).hasMatch()) << name.toStdString();
            backups << name;
        }
        EXPECT_EQ(test::ReadBytes(result.backupPath), before);
        EXPECT_EQ(QFile::permissions(result.backupPath) & 0x7077, mode);
    }
    EXPECT_EQ(test::ReadBytes(path + ".bak"), kOld);
    // the second run's backup, the oldest time-stamped one, made way for the twelfth run's
    QStringList expected = backups.mid(1);
    expected << "a.sav"
             << "a.sav.bak";
    EXPECT_EQ(FilesIn(test::TempDir()), Listing(expected));
}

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
    const struct {
        const char* name;
        int failingFile;  // 1: the backup, 2: the save
        WriteSteps::WriteStep write;
        FileStep flush;
        FileStep sync;
        QString error;
    } cases[] = {
        {"backup written half-way", 1, writeHalf, {}, {}, "写入未完成"},
        {"save written half-way", 2, writeHalf, {}, {}, "写入未完成"},
        {"backup flush, disk full",
         1,
         {},
         failsWith(std::errc::no_space_on_device),
         {},
         "磁盘空间不足"},
        {"save flush, disk full",
         2,
         {},
         failsWith(std::errc::no_space_on_device),
         {},
         "磁盘空间不足"},
        {"backup sync, disk full",
         1,
         {},
         {},
         failsWith(std::errc::no_space_on_device),
         "磁盘空间不足"},
        {"save sync, I/O error", 2, {}, {}, failsWith(std::errc::io_error), SystemText(EIO)},
        {"save short, claimed whole",
         2,
         writeFirstByteOnlyAndClaimAll,
         {},
         {},
         "写入后的文件长度不符（应为 4 字节，实为 1 字节）"},
        {"backup altered", 1, writeAlteredByte, {}, {}, "写入后读回的内容不符"},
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
    const QString notSynced = "未能将文件夹同步到磁盘：" + SystemText(EIO);
    EXPECT_EQ(result.warning, notSynced + "；" + notSynced);  // after the backup, after the save
}

TEST(SaveFileWriter, RefusesWhenTheFileCannotBeRead) {
    const QString folder = test::TempDir();
    const QString missing = folder + "/missing.sav";
    const FileWriteResult result = SaveFileWriter().Write(missing, kNew);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, SystemText(ENOENT));
    EXPECT_EQ(FilesIn(folder), "");
}

#ifdef __linux__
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
        EXPECT_EQ(result.error, "磁盘空间不足");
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
