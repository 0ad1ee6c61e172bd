// Reads arbitrary bytes as each file of the game's database and as the engine's archive, so
// that no damaged or hostile game data makes the editor read outside its bytes, take memory
// past their size, or hang.

#include <QBuffer>
#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gamedata/game_data.h"
#include "gamedata/game_database.h"

using namespace tessaric;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView bytes(data, size);
    GameNames names;
    names.SetEntries(GameTable::kItems, ReadGameTable(bytes).entries);
    names.Find(GameTable::kItems, 1);
    ReadGameSystem(bytes);

    QByteArray archiveBytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer archive(&archiveBytes);
    if (!archive.open(QIODevice::ReadOnly)) return 0;
    std::array<std::string_view, kGameFileCount> wanted{};
    for (std::size_t i = 0; i < kGameFileCount; ++i) wanted[i] = GameFilePath(GameFile(i));
    Bytes entryBytes;
    for (const ArchiveEntry& entry : ListArchive(archive, wanted).entries) {
        if (entry.offset + entry.size > size) __builtin_trap();
        if (ReadArchiveEntry(archive, entry, entryBytes)) ReadGameTable(entryBytes);
    }
    return 0;
}
