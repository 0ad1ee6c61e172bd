#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <QDir>
#include <QFile>
#include <chrono>
#include <memory>
#include <string>

#include "file/file_system.h"

// The file calls of Windows, every one through the wide-character API.
//
// Windows files have no owner and mode bits as POSIX files have: who may open a file is told by
// its access list, which a new file inherits from its folder. So a save's owner is not carried
// over to the file that replaces it, and only the read-only attribute (which the C library shows
// as the missing write bits) is read as the mode.

namespace tessaric {
namespace {

std::error_code LastWindowsError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The handle, or none when the call failed (GetLastError() says why).
Handle Owned(HANDLE handle) { return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle); }

const QString kLongPrefix = QStringLiteral("\\\\?\\");
const QString kLongUncPrefix = QStringLiteral("\\\\?\\UNC\\");

// Paths as long as this or longer need the "\\?\" form (folders are limited to 248 characters).
constexpr qsizetype kLongPath = 248;

}  // namespace

std::filesystem::path NativePath(const QString& path) {
    QString native = QDir::toNativeSeparators(path);
    if (native.size() >= kLongPath && !native.startsWith(kLongPrefix)) {
        // the "\\?\" form takes the path as it stands: ".." and doubled separators go first
        native = QDir::toNativeSeparators(QDir::cleanPath(QDir(path).absolutePath()));
        native = native.startsWith(QStringLiteral("\\\\")) ? kLongUncPrefix + native.mid(2)
                                                           : kLongPrefix + native;
    }
    return std::filesystem::path(native.toStdWString());
}

QString FromNativePath(const std::filesystem::path& path) {
    QString native = QString::fromStdWString(path.wstring());
    if (native.startsWith(kLongUncPrefix)) {
        native = QStringLiteral("\\\\") + native.mid(kLongUncPrefix.size());
    } else if (native.startsWith(kLongPrefix)) {
        native = native.mid(kLongPrefix.size());
    }
    return QDir::fromNativeSeparators(native);
}

std::error_code ResolvePath(const QString& path, QString& target) {
    // The system's own name of the file opened: every link and junction on the way followed.
    const Handle file = Owned(CreateFileW(
        NativePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return LastWindowsError();
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(file.get(), name.data(), static_cast<DWORD>(name.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        // wine's call has no room for a name over 260 characters: such a path is taken as it
        // stands, its links not followed
        if (length == 0 && GetLastError() == ERROR_MORE_DATA) {
            target = QDir::cleanPath(QDir(path).absolutePath());
            return {};
        }
        if (length == 0) return LastWindowsError();
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(length);  // the size asked for, the terminating zero included
    }
    target = FromNativePath(name);
    return {};
}

std::error_code LastWriteTime(const QString& path, std::filesystem::file_time_type& time) {
    // Through a handle, as GetFileAttributesExW would tell a link's own time.
    const Handle file =
        Owned(CreateFileW(NativePath(path).c_str(), FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FILETIME written{};
    if (!file || !GetFileTime(file.get(), nullptr, nullptr, &written)) return LastWindowsError();
    // steps of 100 ns since 1601, the Unix epoch 11644473600 seconds later
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const Ticks sinceUnixEpoch =
        Ticks(static_cast<std::int64_t>((std::uint64_t{written.dwHighDateTime} << 32U) |
                                        written.dwLowDateTime)) -
        std::chrono::seconds(11'644'473'600);
    time = std::chrono::time_point_cast<std::filesystem::file_time_type::duration>(
        std::chrono::file_clock::from_sys(std::chrono::sys_time<Ticks>(sinceUnixEpoch)));
    return {};
}

// See above: the access list of a file says who may open it; it has no owner to keep.
std::error_code OwnerOf(const QString&, std::optional<FileOwner>& owner) {
    owner.reset();
    return {};
}

NewFile::~NewFile() {
    if (file_) std::fclose(file_);
    Unlock();
}

void NewFile::Unlock() {
    if (lock_) CloseHandle(lock_);
    lock_ = nullptr;
}

std::error_code NewFile::Create(const QString& path) {
    // Others may read the file and rename or remove it through its name, as the writer itself
    // does, but not open it to write or remove it (RemoveAbandonedFile asks for that).
    Handle file = Owned(CreateFileW(NativePath(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return LastWindowsError();
    // A second handle of the same open file keeps that sharing after Close(), until the file
    // has been renamed into place.
    HANDLE lock = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), file.get(), GetCurrentProcess(), &lock, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        return LastWindowsError();
    }
    Handle lockHandle(lock);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_WRONLY | _O_BINARY);
    if (fd < 0) return {errno, std::generic_category()};
    file.release();  // the descriptor has it now
    file_ = _fdopen(fd, "wb");
    if (!file_) {
        const std::error_code error(errno, std::generic_category());
        _close(fd);
        return error;
    }
    lock_ = lockHandle.release();
    QIODevice::open(QIODevice::WriteOnly);
    return {};
}

// See above: there is no owner to give.
std::error_code NewFile::SetOwner(const FileOwner&) { return {}; }

std::error_code NewFile::Sync() {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file_)));
    return FlushFileBuffers(handle) ? std::error_code() : LastWindowsError();
}

std::error_code RenameOver(const QString& from, const QString& to) {
    if (MoveFileExW(NativePath(from).c_str(), NativePath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return {};
    }
    const std::error_code error = LastWindowsError();
    // Windows also says "access denied" when another program holds the file open without
    // letting it be removed; asking for the right to remove it tells the two apart.
    if (error == std::errc::permission_denied) {
        const Handle probe = Owned(CreateFileW(
            NativePath(to).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!probe && GetLastError() == ERROR_SHARING_VIOLATION) return LastWindowsError();
    }
    return error;
}

// NTFS keeps the names of a folder in its journal: a renamed file's name needs no sync.
std::error_code SyncFolder(const QString&) { return {}; }

// Windows has no call that exchanges the names of two files in one step.
std::error_code ExchangeFiles(const QString&, const QString&) {
    return std::make_error_code(std::errc::not_supported);
}

std::error_code RemoveAbandonedFile(const QString& path) {
    // Opened to be written and removed, and shared with no one: Windows refuses that while any
    // program has the file open, a NewFile included. The name must be a file, not a link.
    const Handle file =
        Owned(CreateFileW(NativePath(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) return {};  // in use, gone already, or not ours to tell
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        return {};
    }
    FILE_DISPOSITION_INFO removal{TRUE};
    if (!SetFileInformationByHandle(file.get(), FileDispositionInfo, &removal, sizeof removal)) {
        return LastWindowsError();
    }
    return {};
}

std::optional<FileProblem> OpenRegularFile(QFile& file, const QString& path) {
    // Shared in every way: reading a save never stands in the way of the game. A folder opens
    // only with backup semantics, so it fails here, and a device is told by its type.
    Handle opened = Owned(CreateFileW(NativePath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!opened) {
        const std::error_code error = LastWindowsError();
        const DWORD attributes = GetFileAttributesW(NativePath(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return FileProblem{.fault = FileFault::kNotRegularFile};
        }
        return FileProblem{.error = error};
    }
    if (GetFileType(opened.get()) != FILE_TYPE_DISK)
        return FileProblem{.fault = FileFault::kNotRegularFile};
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(opened.get()), _O_RDONLY | _O_BINARY);
    if (fd < 0) return FileProblem{.error = {errno, std::generic_category()}};
    opened.release();  // the descriptor has it now
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFile::AutoCloseHandle)) {
        const FileProblem failure{.fault = FileFault::kNotOpened};
        _close(fd);
        return failure;
    }
    return std::nullopt;
}

}  // namespace tessaric
