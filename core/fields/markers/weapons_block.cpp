/*
 * Locates the weapons hash between two anchors, reads its entries into rows and turns edited rows
 * back into bytes. The located block links the steps: its count position and entry length bound
 * the reading and also give the range to replace. Reading accepts three entry forms, while writing
 * uses just one, so a rewritten block can change length even when no row was edited.
 */
#include "fields/markers/weapons_block.h"

#include <cstdint>

#include "fields/markers/byte_texts.h"
#include "fields/markers/marker_bytes.h"
#include "fields/markers/marker_integers.h"
#include "fields/number_text.h"
#include "tables/weapon_table.h"

namespace tessaric {
namespace {

// The two bytes of the next name's symbol header stand between the entries and "@armors".
constexpr int kHeaderBeforeArmors = offset::kBytesBeforeNextMarker;

}  // namespace

WeaponsBlock LocateWeaponsBlock(const SectionAnchors& anchors) {
    WeaponsBlock block;
    if (anchors.weapons <= 0) {
        block.missingMarker = marker::kWeapons;
        return block;
    }
    // The subtraction is done in 64 bits and may go negative. Weapons at 100 and armors at 112
    // give 0, a block with a count and no entries; armors at 111 give -1, which is reported as a
    // missing armors marker.
    const long long entriesLength = static_cast<long long>(anchors.armors) - anchors.weapons -
                                    offset::kWeaponsEntries - kHeaderBeforeArmors;
    if (anchors.armors <= 0 || entriesLength < 0) {
        block.missingMarker = marker::kArmors;
        return block;
    }
    block.countPosition = anchors.weapons + offset::kWeaponsCount;
    block.entriesLength = static_cast<int>(entriesLength);
    return block;
}

int WeaponKindCountAt(ByteView image, const WeaponsBlock& block) {
    return block.Found() ? CountAt(image, block.countPosition) : 0;
}

std::vector<WeaponRow> ReadWeaponRows(ByteView image, const WeaponsBlock& block,
                                      int weaponKindCount) {
    std::vector<WeaponRow> rows;
    if (!block.Found()) return rows;
    const Bytes entries = MiddleBytes(image, block.countPosition + 1, block.entriesLength);
    // The walk is bounded by the bytes actually obtained, not by the length the block states.
    const int length = static_cast<int>(entries.size());
    const auto byte = [&](int position) { return ByteAt(entries, position); };

    int m = 1;  // first byte of the current entry
    for (int pass = 0; pass < weaponKindCount; ++pass) {
        if (m + 1 > length) break;
        const int form = byte(m + 1);
        if (form == 0) break;
        const int entryLength = form == 1 ? 5 : form == 2 ? 6 : 4;
        // The last byte of the entry must exist before any of its fields is read; a cut-off entry
        // ends the list and the rows before it are kept.
        if (m + entryLength - 1 > length) break;
        int id = 0;
        int quantity = 0;
        if (form == 1) {
            id = byte(m + 2);
            quantity = byte(m + 4) - 5;
        } else if (form == 2) {
            id = byte(m + 2) + 256 * byte(m + 3);
            // The bytes 69 02 2C 01 69 0A give id 44 + 256 * 1 = 300 and quantity 10 - 5 = 5.
            quantity = byte(m + 5) - 5;
        } else {
            id = form - 5;
            quantity = byte(m + 3) - 5;
        }
        rows.push_back({WeaponName(id), std::to_string(quantity), id});
        m += entryLength;
    }
    return rows;
}

WeaponsReplacement BuildWeaponsReplacement(const WeaponsBlock& block,
                                           const std::vector<WeaponRow>& rows) {
    if (!block.Found()) {
        WeaponsReplacement missing;
        missing.refusal = WeaponsRefusal::kMissingMarker;
        return missing;
    }
    WeaponsReplacement result = CheckWeaponRows(rows);
    if (result.Refused()) return result;

    const int kinds = static_cast<int>(rows.size());
    // Zero is stored as the byte 0 itself, without the 5 that is added to other small counts.
    std::string text = kinds == 0 ? "0" : CountByte(kinds);
    for (const WeaponRow& row : rows) {
        const std::int64_t quantity = NumberFromText(row.quantity);
        text += ',';
        text += JoinDecimalText({Fixnum16Element(row.id), "105", std::to_string(quantity + 5)});
    }
    result.position = block.countPosition;
    // One more than the entries, because the count byte is replaced together with them.
    result.length = block.entriesLength + 1;
    result.bytes = DecimalTextToBytes(text);
    return result;
}

}  // namespace tessaric
