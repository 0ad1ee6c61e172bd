#include "file/save_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "file/save_backups.h"

namespace tessaric {
namespace {

namespace fs = std::filesystem;

// The largest save the game writes is a few MiB. The cap keeps a huge file chosen by mistake
// from taking the editor's memory, since a read holds the whole file.
constexpr qint64 kLargestSave = qint64{256} << 20;
constexpr std::size_t kStampedBackupsKept = 10;

FileReadResult Refused(FileProblem problem) {
    FileReadResult result;
    result.problem = problem;
    return result;
}

// True when something, a dangling link included, has the name. A name that cannot be looked at
// counts as free: creating the file there then fails and says why.
bool NameTaken(const QString& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(NativePath(path), error));
}

// Why a read of an open file failed: the system's reason, where it left one.
FileProblem ReadFailure() {
    return errno != 0 ? FileProblem{.error = {errno, std::generic_category()}}
                      : FileProblem{.fault = FileFault::kReadFailed};
}

void Append(std::vector<SideProblem>& to, const std::vector<SideProblem>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// A name for a new file next to `path` that nothing has yet, which IsLeftoverName() knows.
QString TemporaryName(const QString& path) {
    return QStringLiteral("%1.tessaric-%2.tmp")
        .arg(path)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// Whether `name` is one of TemporaryName()'s names for the save `fileName` or one of its backups.
bool IsLeftoverName(QStringView name, QStringView fileName) {
    const QStringView tag = u".tessaric-";
    const QStringView tmp = u".tmp";
    constexpr qsizetype kRandom = 8;
    const qsizetype tail = tag.size() + kRandom + tmp.size();
    if (!name.startsWith(fileName) || name.size() < fileName.size() + tail) return false;
    const QStringView end = name.last(tail);
    const QStringView random = end.sliced(tag.size(), kRandom);
    if (!end.startsWith(tag) || !end.endsWith(tmp) ||
        !std::all_of(random.begin(), random.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
        })) {
        return false;
    }
    const QStringView between = name.sliced(fileName.size(), name.size() - fileName.size() - tail);
    return between.isEmpty() || between == u".bak" || ParseStampedSuffix(between).has_value();
}

// The files of the folder that IsLeftoverName() knows for the save `fileName`.
std::error_code LeftoversIn(const QString& folder, const QString& fileName,
                            std::vector<fs::path>& files) {
    std::error_code error;
    for (fs::directory_iterator entry(NativePath(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        if (IsLeftoverName(QString::fromStdU16String(entry->path().filename().u16string()),
                           fileName)) {
            files.push_back(entry->path());
        }
    }
    return error;
}

// Creates a new file next to `path`, under a name that was free.
std::error_code CreateNextTo(const QString& path, NewFile& file, QString& created) {
    std::error_code error;
    for (int attempt = 0; attempt < 16; ++attempt) {
        created = TemporaryName(path);
        error = file.Create(created);
        if (error != std::errc::file_exists) break;
    }
    return error;
}

// Removes a temporary file; says so when it cannot.
std::vector<SideProblem> RemoveTemporary(const QString& path) {
    std::error_code error;
    if (!fs::remove(NativePath(path), error) && error) {
        return {{SideStep::kRemoveTemporary, error, path}};
    }
    return {};
}

// Closes and removes the new file that is not to be used (Windows removes no open file).
std::vector<SideProblem> Discard(NewFile& file, const QString& path) {
    file.Close();  // how the close went adds nothing: the file goes
    return RemoveTemporary(path);
}

// Removes the new files of the save and its backups that no writer is writing: a crash left
// them. Says which it could not.
std::vector<SideProblem> RemoveLeftovers(const QString& path) {
    const QFileInfo save(path);
    std::vector<fs::path> leftovers;
    std::error_code error = LeftoversIn(save.absolutePath(), save.fileName(), leftovers);
    if (error) return {{SideStep::kListLeftovers, error}};
    std::vector<SideProblem> warnings;
    for (const fs::path& leftover : leftovers) {
        const QString name = FromNativePath(leftover);
        if ((error = RemoveAbandonedFile(name))) {
            warnings.push_back({SideStep::kRemoveLeftover, error, name});
        }
    }
    return warnings;
}

// "<path>.bak" the first time, later "<path>.<stamp>.bak" with "-2", "-3"... after the stamp
// when a backup of the same second exists.
QString NewBackupPath(const QString& path) {
    QString first = path + QStringLiteral(".bak");  // not const: returned by move
    if (!NameTaken(first)) return first;
    const QString stamp =
        QDateTime::currentDateTime().toString(QString::fromLatin1(kBackupStampFormat));
    QString stamped = QStringLiteral("%1.%2.bak").arg(path, stamp);
    for (int n = 2; NameTaken(stamped); ++n) {
        stamped = QStringLiteral("%1.%2-%3.bak").arg(path, stamp).arg(n);
    }
    return stamped;
}

// What another program wrote into the save while it was replaced, which could not be put back
// in place, kept as a backup of the save; where it is kept.
QString KeepAsBackup(const QString& kept, const QString& path) {
    QString backup = NewBackupPath(path);  // not const: returned by move
    std::error_code error;
    fs::rename(NativePath(kept), NativePath(backup), error);
    return error ? kept : backup;
}

struct Pruned {
    std::vector<SideProblem> warnings;
    bool aheadOfClock = false;
};

// Removes the time-stamped backups of `path` but the ten written last, by the files' own
// times: a clock that once ran ahead gave names that sort after every later one. The backup
// just written stays, and so does any whose stamp lies ahead of the clock; says which it could
// not remove and whether such stamps were found.
Pruned PruneStampedBackups(const QString& path, const QString& justWritten) {
    std::error_code error;
    const std::vector<StampedBackup> backups = ListStampedBackups(path, error);
    if (error) return {{{SideStep::kListBackups, error}}};
    Pruned pruned;
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<std::pair<fs::file_time_type, QString>> older;
    for (const StampedBackup& backup : backups) {
        if (backup.path == justWritten) continue;
        if (backup.stamp > now) {
            pruned.aheadOfClock = true;
            continue;
        }
        fs::file_time_type written;
        if (!LastWriteTime(backup.path, written)) {
            older.emplace_back(written, backup.path);  // one not looked at stays
        }
    }
    // Times alike (a file system that keeps coarse times) keep the listing's order, the newest
    // name first.
    std::stable_sort(older.begin(), older.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t old = kStampedBackupsKept - 1; old < older.size(); ++old) {
        const QString& backup = older[old].second;
        if (!fs::remove(NativePath(backup), error) && error) {
            pruned.warnings.push_back({SideStep::kRemoveOldBackup, error, backup});
        }
    }
    return pruned;
}

}  // namespace

FileReadResult ReadSaveFile(const QString& path) {
    QFile file;
    if (const std::optional<FileProblem> failure = OpenRegularFile(file, path)) {
        return Refused(*failure);
    }
    const qint64 size = file.size();
    if (size > kLargestSave) return Refused({.fault = FileFault::kTooLarge});
    FileReadResult result;
    if (const std::error_code error = LastWriteTime(path, result.modified)) {
        return Refused({.error = error});
    }

    // Read straight into the result: one allocation of the file's size, no copy.
    result.bytes.resize(static_cast<std::size_t>(size));
    errno = 0;  // QFile tells no number; the system's read leaves it here
    const qint64 read = file.read(reinterpret_cast<char*>(result.bytes.data()), size);
    if (read < 0) return Refused(ReadFailure());
    char beyond = 0;
    if (read != size || file.read(&beyond, 1) != 0) {
        return Refused({.fault = FileFault::kSizeChanged});
    }
    result.ok = true;
    return result;
}

FileComparison CompareFile(const QString& path, ByteView bytes) {
    QFile file;
    if (std::optional<FileProblem> failure = OpenRegularFile(file, path)) return {failure};
    FileComparison result{.problem = std::nullopt, .size = static_cast<std::size_t>(file.size())};
    if (result.size != bytes.size()) return result;
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::vector<char> piece(std::min(kPiece, bytes.size()));
    for (std::size_t at = 0; at < bytes.size();) {
        errno = 0;  // QFile tells no number; the system's read leaves it here
        const qint64 read =
            file.read(piece.data(), static_cast<qint64>(std::min(kPiece, bytes.size() - at)));
        if (read < 0) return {ReadFailure()};
        const auto* const begin = reinterpret_cast<const std::uint8_t*>(piece.data());
        if (read == 0 || !std::equal(begin, begin + read, bytes.begin() + at)) return result;
        at += static_cast<std::size_t>(read);
    }
    char beyond = 0;
    result.same = file.read(&beyond, 1) == 0;  // a file that grew meanwhile is not the same
    return result;
}

bool FileUnchanged(const QString& path, const LoadedFile& loaded) {
    const auto sameSizeAndTime = [&] {
        std::error_code error;
        fs::file_time_type time;
        return fs::file_size(NativePath(path), error) == loaded.bytes.size() && !error &&
               !LastWriteTime(path, time) && time == loaded.modified;
    };
    // The size and the time tell most changes without reading the file; looked at again after
    // the bytes were compared, they tell a write made meanwhile.
    return sameSizeAndTime() && CompareFile(path, loaded.bytes).same && sameSizeAndTime();
}

bool WriteAllBytes(QIODevice& device, ByteView bytes) {
    const auto size = static_cast<qint64>(bytes.size());
    return device.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
}

SaveFileWriter::SaveFileWriter() = default;

SaveFileWriter::SaveFileWriter(WriteStep writeStep)
    : SaveFileWriter(WriteSteps{.write = std::move(writeStep)}) {}

SaveFileWriter::SaveFileWriter(WriteSteps steps) : steps_(std::move(steps)) {}

FileWriteResult SaveFileWriter::Write(const QString& chosen, ByteView bytes,
                                      const std::optional<LoadedFile>& loaded) {
    FileWriteResult result;
    std::optional<SideProblem> ownerNote;  // once, though the backup and the save may both say it
    const auto finish = [&] {
        if (ownerNote) result.warnings.push_back(*ownerNote);
        return result;
    };
    // Through a link to the file it leads to: that is the file written, beside it.
    QString path;
    std::error_code error = ResolvePath(chosen, path);
    Original original{fs::perms::unknown, std::nullopt};
    if (!error) original.permissions = fs::status(NativePath(path), error).permissions();
    if (!error) error = OwnerOf(path, original.owner);
    if (error) {
        result.error = FileProblem{.error = error};
        return finish();
    }
    // Checked on the mode, not by asking the system: root may write any file.
    if ((original.permissions & fs::perms::owner_write) == fs::perms::none) {
        result.refusal = WriteRefusal::ReadOnly;
        return finish();
    }
    result.warnings = RemoveLeftovers(path);
    if (!backedUp_.contains(path)) {
        // The backup holds the file as it is now: the loaded bytes, once the file is found to
        // hold them, without a second copy of the save.
        FileReadResult current;
        if (loaded) {
            const FileComparison compared = CompareFile(path, loaded->bytes);
            if (compared.problem) {
                result.error = compared.problem;
                return finish();
            }
            if (const std::error_code error = LastWriteTime(path, current.modified)) {
                result.error = FileProblem{.error = error};
                return finish();
            }
            if (!compared.same || current.modified != loaded->modified) {
                result.refusal = WriteRefusal::ChangedOnDisk;
                return finish();
            }
        } else if (current = ReadSaveFile(path); !current.ok) {
            result.error = current.problem;
            return finish();
        }
        const ByteView now = loaded ? loaded->bytes : ByteView(current.bytes);
        const QString backupPath = NewBackupPath(path);
        const Outcome backup = WriteSafely(backupPath, now, original, std::nullopt);
        Append(result.warnings, backup.warnings);
        ownerNote = backup.ownerNote;
        if (backup.error) {
            result.error = backup.error;
            return finish();
        }
        backedUp_.insert(path);
        result.backupPath = backupPath;
        const Pruned pruned = PruneStampedBackups(path, backupPath);
        Append(result.warnings, pruned.warnings);
        result.backupsAheadOfClock = pruned.aheadOfClock;
    }
    const Outcome save = WriteSafely(path, bytes, original, loaded);
    result.keptChangedPath = save.keptChangedPath;
    result.refusal = save.refusal;
    result.error = save.error;
    result.ok = !save.error && save.refusal == WriteRefusal::None;
    Append(result.warnings, save.warnings);
    if (save.ownerNote) ownerNote = save.ownerNote;
    return finish();
}

SaveFileWriter::Outcome SaveFileWriter::WriteSafely(const QString& path, ByteView bytes,
                                                    const Original& original,
                                                    const std::optional<LoadedFile>& loaded) {
    NewFile file;
    QString newPath;
    if (const std::error_code error = CreateNextTo(path, file, newPath)) {
        return {.error = FileProblem{.error = error}};
    }
    std::optional<SideProblem> ownerNote;
    if (std::optional<FileProblem> failed =
            FillNewFile(file, newPath, bytes, original, ownerNote)) {
        return {.error = failed, .warnings = Discard(file, newPath), .ownerNote = ownerNote};
    }
    // The last look before the new file takes the old one's place: what another program wrote
    // since the load is kept, and the user told.
    if (loaded && !steps_.unchanged(path, *loaded)) {
        return {.warnings = Discard(file, newPath), .refusal = WriteRefusal::ChangedOnDisk};
    }
    Outcome outcome;
    if (loaded) {
        outcome = ReplaceLoaded(file, newPath, path, *loaded);
    } else {
        if (const std::error_code error = RenameOver(newPath, path)) {
            outcome = RenameFailed(file, newPath, error);
        }
    }
    outcome.ownerNote = ownerNote;
    if (outcome.error || outcome.refusal != WriteRefusal::None) return outcome;

    // The file is in place; a folder that cannot be synced only leaves its name less durable.
    if (const std::error_code error = steps_.syncFolder(QFileInfo(path).absolutePath())) {
        outcome.warnings.push_back({SideStep::kSyncFolder, error});
    }
    return outcome;
}

// Swaps the new file into place and looks at what it swapped out: another program's write
// after the last look is swapped back, and the user told; it is kept as a backup should the
// swap back fail.
SaveFileWriter::Outcome SaveFileWriter::ReplaceLoaded(NewFile& file, const QString& newPath,
                                                      const QString& path,
                                                      const LoadedFile& loaded) {
    const std::error_code error = steps_.exchange(newPath, path);
    if (error == std::errc::not_supported) {
        return ReplaceKeepingALink(file, newPath, path, loaded);
    }
    if (error) return {.error = FileProblem{.error = error}, .warnings = Discard(file, newPath)};
    // `newPath` now names what the save held a moment ago
    if (CompareFile(newPath, loaded.bytes).same) return {.warnings = Discard(file, newPath)};
    if (!steps_.exchange(newPath, path)) {
        return {.warnings = Discard(file, newPath), .refusal = WriteRefusal::ChangedOnDisk};
    }
    return {.keptChangedPath = KeepAsBackup(newPath, path)};
}

// Where files cannot be exchanged: a second name holds the old file from just before the
// rename, so that a write into it up to the rename is seen, and put back in place.
SaveFileWriter::Outcome SaveFileWriter::ReplaceKeepingALink(NewFile& file, const QString& newPath,
                                                            const QString& path,
                                                            const LoadedFile& loaded) {
    // a leftover's name: a crash before it is removed leaves it to the next write to remove
    const QString kept = TemporaryName(path);
    std::error_code error;
    fs::create_hard_link(NativePath(path), NativePath(kept), error);
    const bool linked = !error;  // a file system without links has only the last look
    if ((error = RenameOver(newPath, path))) {
        Outcome failed = RenameFailed(file, newPath, error);
        if (linked) Append(failed.warnings, RemoveTemporary(kept));
        return failed;
    }
    file.Unlock();  // the new file is the save now: another rename may replace it
    if (!linked) return {};
    if (CompareFile(kept, loaded.bytes).same) return {.warnings = RemoveTemporary(kept)};
    if (!RenameOver(kept, path)) return {.refusal = WriteRefusal::ChangedOnDisk};
    return {.keptChangedPath = KeepAsBackup(kept, path)};
}

// The new file stays unused: refused when another program holds the save open in a way that
// forbids replacing it (Windows), failed otherwise.
SaveFileWriter::Outcome SaveFileWriter::RenameFailed(NewFile& file, const QString& newPath,
                                                     std::error_code error) {
    if (error == std::errc::device_or_resource_busy) {
        return {.warnings = Discard(file, newPath), .refusal = WriteRefusal::InUse};
    }
    return {.error = FileProblem{.error = error}, .warnings = Discard(file, newPath)};
}

// Writes the bytes into the new file and checks them there; why, when that failed. A new
// file's owner that cannot be the save's is only a warning: the file is written all the same.
std::optional<FileProblem> SaveFileWriter::FillNewFile(NewFile& file, const QString& path,
                                                       ByteView bytes, const Original& original,
                                                       std::optional<SideProblem>& ownerNote) {
    std::error_code error;
    if (original.owner && (error = file.SetOwner(*original.owner))) {
        ownerNote = SideProblem{SideStep::kKeepOwner, error};
    }
    fs::permissions(NativePath(path), original.permissions, error);
    if (error) return FileProblem{.error = error};
    if (!steps_.write(file, bytes)) {
        if (file.WriteError()) return FileProblem{.error = file.WriteError()};
        return FileProblem{.fault = FileFault::kWriteIncomplete};
    }
    if ((error = steps_.flush(file)) || (error = steps_.sync(file)) || (error = file.Close())) {
        return FileProblem{.error = error};
    }

    const FileComparison written = CompareFile(path, bytes);
    if (written.problem) return written.problem;
    if (written.size != bytes.size()) {
        return FileProblem{.fault = FileFault::kWrittenLengthDiffers,
                           .expected = bytes.size(),
                           .actual = written.size};
    }
    if (!written.same) return FileProblem{.fault = FileFault::kWrittenBytesDiffer};
    return std::nullopt;
}

}  // namespace tessaric
