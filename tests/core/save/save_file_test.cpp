#include "save/save_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIODevice>

#include "support/ruby_save.h"

namespace tessaric {
namespace {

const Bytes kOld = {0x04, 0x08, 0x30};
const Bytes kNew = {0x04, 0x08, 0x54, 0x55};

TEST(ReadSaveFile, WholeFileOrReason) {
    const QString path = test::TempDir() + "/a.sav";
    test::WriteBytes(path, kOld);
    const FileReadResult read = ReadSaveFile(path);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.bytes, kOld);

    const FileReadResult missing = ReadSaveFile(test::TempDir() + "/missing.sav");
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.bytes.empty());
    EXPECT_FALSE(missing.error.isEmpty());
}

TEST(SaveFileWriter, BacksUpTheFileBeforeTheRunsFirstWriteOnly) {
    const QString path = test::TempDir() + "/a.sav";
    test::WriteBytes(path, kOld);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    SaveFileWriter writer;

    const FileWriteResult first = writer.Write(path, kNew);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.backupPath, path + ".bak");
    EXPECT_EQ(test::ReadBytes(path), kNew);
    EXPECT_EQ(test::ReadBytes(path + ".bak"), kOld);
    EXPECT_EQ(QFile::permissions(path) & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    const Bytes third = {0x04, 0x08, 0x46};
    const FileWriteResult second = writer.Write(path, third);
    ASSERT_TRUE(second.ok);
    EXPECT_TRUE(second.backupPath.isEmpty());
    EXPECT_EQ(test::ReadBytes(path), third);
    EXPECT_EQ(test::ReadBytes(path + ".bak"), kOld);  // still the file as it was first
}

TEST(SaveFileWriter, AFailedWriteLeavesTheFileAsItWas) {
    const QString path = test::TempDir() + "/a.sav";
    test::WriteBytes(path, kOld);
    // the backup is written; the save itself stops half-way, as on a full disk
    int writes = 0;
    SaveFileWriter writer([&writes](QIODevice& device, ByteView bytes) {
        const auto size = static_cast<qint64>(++writes == 1 ? bytes.size() : bytes.size() / 2);
        return device.write(reinterpret_cast<const char*>(bytes.data()), size) ==
               static_cast<qint64>(bytes.size());
    });
    const FileWriteResult result = writer.Write(path, kNew);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(test::ReadBytes(path), kOld);
    EXPECT_EQ(test::ReadBytes(path + ".bak"), kOld);
    // no temporary file is left behind
    const QStringList left = QDir(test::TempDir()).entryList(QDir::Files);
    EXPECT_EQ(left, (QStringList{"a.sav", "a.sav.bak"}));
}

TEST(SaveFileWriter, RefusesWhenTheFileCannotBeRead) {
    SaveFileWriter writer;
    const QString path = test::TempDir() + "/missing.sav";
    const FileWriteResult result = writer.Write(path, kNew);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace tessaric
