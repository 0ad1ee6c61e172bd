/*
 * Checks which files ListBackups takes for backups of a save, and in what order it returns them.
 * One test lays out a folder of right and nearly right names by hand; the other lets
 * SaveFileWriter make the backups, so the names written and the names recognised cannot drift
 * apart.
 */
#include "file/save_backups.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "file/save_file.h"
#include "support/file_problems.h"
#include "support/ruby_save.h"

namespace tessaric {
namespace {

QStringList FileNames(const QStringList& paths) {
    QStringList names;
    for (const QString& path : paths) names << QFileInfo(path).fileName();
    return names;
}

TEST(ListBackups, TheSavesOwnBackupsNewestFirst) {
    const QString folder = test::TempDir();
    const Bytes bytes = {0x04, 0x08, 0x30};
    // The contents are all alike, so only the names can tell a backup from the rest.
    for (const char* name :
         {"s.sav", "s.sav.bak", "s.sav.20260101-000000.bak", "s.sav.20260101-000000-2.bak",
          "s.sav.20260101-000000-10.bak", "s.sav.20251231-235959.bak", "s.sav.20260102-000000.bak",
          // not this save's backups
          "other.sav.bak", "s.sav.2026.bak", "s.sav.20260101-000000.bak.1a2b3c4d.tmp",
          "xs.sav.20260101-000000.bak", "s.sav.bak.bak", "s.sav.20260101-000000-.bak",
          "s.sav.20260101_000000.bak", "s.sav.20260101-000000-2x.bak",
          "s.sav.\uff12\uff10\uff12\uff16\uff10\uff11\uff10\uff11-000000.bak"}) {
        test::WriteBytes(folder + "/" + name, bytes);
    }
    // The suffix counts as a number: -10 is newer than -2, and no suffix is oldest within its
    // second. Sorting the names as text, descending, would reverse these three. The unstamped .bak
    // comes last.
    EXPECT_EQ(FileNames(ListBackups(folder + "/s.sav")),
              (QStringList{"s.sav.20260102-000000.bak", "s.sav.20260101-000000-10.bak",
                           "s.sav.20260101-000000-2.bak", "s.sav.20260101-000000.bak",
                           "s.sav.20251231-235959.bak", "s.sav.bak"}));
    // A missing save or folder gives an empty list.
    EXPECT_TRUE(ListBackups(folder + "/none.sav").isEmpty());
    EXPECT_TRUE(ListBackups(folder + "/missing/s.sav").isEmpty());
}

// The names the writer gives its backups are the ones listed.
TEST(ListBackups, ListsWhatTheWriterKept) {
    const QString path = test::TempDir() + "/Save01.sav";
    test::WriteBytes(path, Bytes{0x04, 0x08, 0x30});
    QStringList made;
    for (int run = 0; run < 3; ++run) {
        SaveFileWriter writer;  // a run of its own: it keeps a backup again
        const FileWriteResult result = writer.Write(path, Bytes{0x04, 0x08, 0x54});
        ASSERT_TRUE(result.ok) << testing::PrintToString(result.error);
        // Prepending puts the latest run first, the order ListBackups must return.
        made.prepend(result.backupPath);
    }
    EXPECT_EQ(ListBackups(path), made);
}

}  // namespace
}  // namespace tessaric
