// Drives every reader a load runs over arbitrary bytes, and the writers that follow it, so
// that no save, however damaged, makes the editor read or write outside its bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "edit/member_arrays.h"
#include "edit/money_field.h"
#include "edit/story_restrictions.h"
#include "generals/attribute_record.h"
#include "generals/record_locator.h"
#include "load/member_window.h"
#include "load/roster.h"
#include "load/save_counters.h"
#include "save/marshal_index.h"
#include "save/section_anchors.h"
#include "weapons/weapon_entries.h"

using namespace tessaric;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SaveImage image(data, data + size);
    const IndexedStructure indexed = IndexMarshalStructure(image);
    const SectionAnchors anchors = FindAnchors(image);
    const SaveCounters counters = ReadCounters(image, anchors);

    const MemberWindow party =
        anchors.party > 0
            ? ReadMemberWindow(image, anchors.party + offset::kPartyElements, counters.partySize)
            : MemberWindow{};
    const MemberWindow office =
        anchors.formationOffice > 0
            ? ReadMemberWindow(image, anchors.formationOffice + offset::kFormationElements,
                               counters.formationSize)
            : MemberWindow{};

    // Names as the save stores them: the roster's UTF-8 bytes. The records by structure when
    // the bytes pass the check, and by the byte search always.
    static const std::vector<ByteView> names = [] {
        std::vector<ByteView> roster;
        for (const std::string_view name : AttributeRoster()) roster.push_back(AsBytes(name));
        return roster;
    }();
    std::vector<RecordEntry> entries;
    std::vector<AttributeRow> rows;
    for (const MarshalIndex* index :
         {indexed.index ? &*indexed.index : nullptr, static_cast<const MarshalIndex*>(nullptr)}) {
        for (const std::vector<RecordEntry>& found : LocateAllRecords(image, index, names)) {
            for (const RecordEntry& entry : found) {
                entries.push_back(entry);
                rows.push_back(ReadAttributes(image, entry));
            }
        }
    }
    if (PatchAttributes(image, entries, rows).size() != image.size()) __builtin_trap();

    const WeaponsBlock block = LocateWeaponsBlock(anchors);
    const std::vector<WeaponRow> weapons = ReadWeaponRows(image, block, counters.weaponKinds);
    BuildWeaponsReplacement(block, weapons);

    std::vector<int> partyKeys(party.keys.begin(), party.keys.end());
    std::vector<int> officeKeys(office.keys.begin(), office.keys.end());
    SaveImage edited = image;
    SaveTeamBytes(
        edited, partyKeys, counters.partySize,
        {party.length, counters.battleMembersCountText != "0", counters.battleMembersLength});
    edited = image;
    SaveOfficeBytes(edited, officeKeys, counters.formationSize, office.length);
    edited = image;
    SaveMoneyBytes(edited, 12345);
    edited = image;
    UnlockStoryGeneralsBytes(edited);
    if (edited.size() != image.size()) __builtin_trap();
    return 0;
}
