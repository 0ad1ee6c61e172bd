#pragma once
// The engine's archive (Game.rgssad), read in place: the header "RGSSAD\0" and version 1, then
// one entry after another, each the length of its name, the name, the size of its data and the
// data, all but the header xored with a key stream. The key starts at 0xDEADCAFE and after each
// use becomes key * 7 + 3: once for the name's length, once per byte of the name (xored with the
// key's low byte), once for the data's size. The data is xored four bytes at a time with a copy
// of the key at that point, the copy advanced after each four.
//
// Only the entries asked for are read, from a device that can seek, so an archive of any size
// takes the memory of those entries. Nothing is ever written.

#include <QIODevice>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "marshal/save_image.h"

namespace tessaric {

enum class ArchiveProblem : std::uint8_t {
    kNone,
    kNotArchive,  // no header of version 1
    kDamaged,     // an entry's name or data runs past the end, or is longer than any name:
                  // what a cut file or another key gives; the entries before it stay
};

struct ArchiveEntry {
    std::string name;  // as the archive writes it, separators '\'
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t key = 0;   // the key stream's value at the entry's first byte of data
    std::size_t wanted = 0;  // which of the wanted names it has
};

struct ArchiveListing {
    std::vector<ArchiveEntry> entries;  // the wanted ones found, in the archive's order
    ArchiveProblem problem = ArchiveProblem::kNone;
};

// The entries whose names are among `wanted` (separators '/' or '\', letters of either case, as
// the engine's file names are on Windows).
ArchiveListing ListArchive(QIODevice& device, std::span<const std::string_view> wanted);

// The entry's data, decrypted, into `data` (its memory kept from one entry to the next); false
// when the device cannot give all of it.
bool ReadArchiveEntry(QIODevice& device, const ArchiveEntry& entry, Bytes& data);

}  // namespace tessaric
