#include "gamedata/rgss_archive.h"

#include <QtEndian>
#include <algorithm>
#include <array>

namespace tessaric {
namespace {

constexpr std::array<char, 8> kHeader = {'R', 'G', 'S', 'S', 'A', 'D', '\0', '\1'};
constexpr std::uint32_t kFirstKey = 0xDEADCAFE;
// Longer than any path of a game's files: a longer name is a damaged entry or another key.
constexpr std::uint32_t kLongestName = 1024;

std::uint32_t NextKey(std::uint32_t key) { return key * 7 + 3; }

// `count` steps of the key stream at once: the key times `times`, plus `plus`.
struct KeySteps {
    std::uint32_t times;
    std::uint32_t plus;
};
constexpr KeySteps Steps(std::size_t count) {
    KeySteps steps{1, 0};
    for (std::size_t i = 0; i < count; ++i) steps = {steps.times * 7, steps.plus * 7 + 3};
    return steps;
}

bool ReadExactly(QIODevice& device, char* out, qint64 size) {
    // A short read counts as failure, and so does the -1 of a device error.
    return device.read(out, size) == size;
}

// A 32-bit little-endian value xored with the key; the key advances.
bool ReadKeyed(QIODevice& device, std::uint32_t& key, std::uint32_t& out) {
    std::array<std::uint8_t, 4> bytes{};
    if (!ReadExactly(device, reinterpret_cast<char*>(bytes.data()), 4)) return false;
    out = (std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24) ^
          key;
    key = NextKey(key);
    return true;
}

// Only ASCII letters and the separator are folded, so "Data\A" equals "data/a"; other bytes must
// match exactly.
bool SameFileName(std::string_view archived, std::string_view wanted) {
    const auto folded = [](char c) {
        if (c == '\\') return '/';
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return archived.size() == wanted.size() &&
           std::equal(archived.begin(), archived.end(), wanted.begin(),
                      [&](char a, char b) { return folded(a) == folded(b); });
}

// The entry at the device's place, whose data must end by `size`; the device goes past its data.
bool ReadEntryHeader(QIODevice& device, std::uint64_t size, std::uint32_t& key,
                     ArchiveEntry& entry) {
    std::uint32_t nameLength = 0;
    // The length is checked before the resize, so a garbled value cannot ask for gigabytes.
    if (!ReadKeyed(device, key, nameLength) || nameLength > kLongestName) return false;
    entry.name.resize(nameLength);
    if (!ReadExactly(device, entry.name.data(), nameLength)) return false;
    for (char& c : entry.name) {
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ (key & 0xFF));
        key = NextKey(key);
    }
    if (!ReadKeyed(device, key, entry.size)) return false;
    entry.offset = static_cast<std::uint64_t>(device.pos());
    // Taken once the size has been read, when the key has already advanced past it.
    entry.key = key;
    const std::uint64_t end = entry.offset + entry.size;
    // Data may end exactly at the file's end: with 100 bytes left a size of 100 passes and 101
    // fails. The seek leaves the device at the next entry's name length.
    return entry.size <= size - entry.offset && device.seek(static_cast<qint64>(end));
}

}  // namespace

ArchiveListing ListArchive(QIODevice& device, std::span<const std::string_view> wanted) {
    ArchiveListing listing;
    std::array<char, kHeader.size()> header{};
    if (!device.seek(0) || !ReadExactly(device, header.data(), header.size()) ||
        header != kHeader) {
        listing.problem = ArchiveProblem::kNotArchive;
        return listing;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(device.size());
    std::uint32_t key = kFirstKey;
    ArchiveEntry entry;
    while (static_cast<std::uint64_t>(device.pos()) < size) {
        if (!ReadEntryHeader(device, size, key, entry)) {
            listing.problem = ArchiveProblem::kDamaged;
            return listing;
        }
        const auto found = std::find_if(wanted.begin(), wanted.end(), [&](std::string_view one) {
            return SameFileName(entry.name, one);
        });
        // If two wanted names fold to the same text, the entry gets the index of the first.
        if (found != wanted.end()) {
            entry.wanted = static_cast<std::size_t>(found - wanted.begin());
            listing.entries.push_back(entry);
        }
    }
    return listing;
}

bool ReadArchiveEntry(QIODevice& device, const ArchiveEntry& entry, Bytes& data) {
    data.resize(entry.size);
    if (!device.seek(static_cast<qint64>(entry.offset)) ||
        !ReadExactly(device, reinterpret_cast<char*>(data.data()), entry.size)) {
        return false;
    }
    // Four bytes at a time, as a little-endian word xored with the key. Each key is the one
    // before times 7 plus 3, a chain of multiplications as long as the data, each waiting for the
    // one before; taken sixteen words at a time, each of the sixteen follows from the one sixteen
    // before, and the sixteen chains run side by side.
    std::array<std::uint32_t, 16> keys = {entry.key};
    for (std::size_t i = 1; i < keys.size(); ++i) keys[i] = NextKey(keys[i - 1]);
    constexpr KeySteps kSixteen = Steps(keys.size());
    // through a pointer of its own: a store through the vector's could change the vector
    std::uint8_t* const bytes = data.data();
    const auto xorWord = [bytes](std::size_t at, std::uint32_t key) {
        qToLittleEndian(qFromLittleEndian<std::uint32_t>(bytes + at) ^ key, bytes + at);
    };
    std::size_t at = 0;
    for (; at + 4 * keys.size() <= data.size(); at += 4 * keys.size()) {
        for (std::size_t word = 0; word < keys.size(); ++word) {
            xorWord(at + 4 * word, keys[word]);
            keys[word] = keys[word] * kSixteen.times + kSixteen.plus;
        }
    }
    std::uint32_t key = keys[0];
    for (; at + 4 <= data.size(); at += 4) {
        xorWord(at, key);
        key = NextKey(key);
    }
    for (std::size_t i = 0; at + i < data.size(); ++i) {
        data[at + i] ^= static_cast<std::uint8_t>(key >> (8 * i));
    }
    return true;
}

}  // namespace tessaric
