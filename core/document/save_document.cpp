#include "document/save_document.h"

#include "load/party_fields.h"
#include "load/roster.h"
#include "text/text_codec.h"

namespace tessaric {
namespace {

MemberList MembersAt(ByteView image, int anchor, int elementOffset, int count) {
    MemberArray array =
        anchor > 0 ? ReadMemberArray(image, anchor + elementOffset, count) : MemberArray{};
    return {std::move(array.members), array.readable, count, array.length};
}

MemberList MembersOf(const MarshalIndex& index, const std::optional<MarshalNode>& array) {
    if (!array) return {};
    MemberArray read = ReadMembers(index, *array);
    const int count = static_cast<int>(read.members.size());
    return {std::move(read.members), read.readable, count, read.length};
}

// The party's fields by their place in the structure; the counters say what they hold.
void ReadByStructure(const MarshalIndex& index, SaveDocument& document) {
    const PartyFields& fields = document.fields = FindPartyFields(index);
    document.party = MembersOf(index, fields.party);
    document.office = MembersOf(index, fields.office);
    document.money = fields.money ? ReadMoney(index, *fields.money) : 0;
    WeaponStock stock = fields.weapons ? ReadWeaponStock(index, *fields.weapons) : WeaponStock{};
    document.weapons = std::move(stock.rows);
    document.weaponsReadable = stock.readable;
    document.weaponKinds = static_cast<int>(document.weapons.size());

    SaveCounters& counters = document.counters = {};
    counters.partySize = document.party.count;
    counters.officeSize = document.office.count;
    counters.money = document.money;
    counters.weaponKinds = document.weaponKinds;
    if (fields.battleMembers)
        counters.battleMembersCount = ElementCount(index, *fields.battleMembers);
}

// Every roster general's records, in roster order, then save order: by structure when the save
// has an index, else by the byte search.
std::vector<GeneralEntry> ReadGenerals(ByteView image, const MarshalIndex* index,
                                       const TextCodec& codec) {
    std::vector<std::string> names;
    for (const std::string_view rosterName : AttributeRoster()) {
        // The name's UTF-8 bytes back from GBK, without the zero the codec ends them with.
        Bytes searched = codec.GbkToUtf8(codec.Utf8ToGbk(AsBytes(rosterName)));
        if (!searched.empty() && searched.back() == 0) searched.pop_back();
        names.emplace_back(searched.begin(), searched.end());
    }
    std::vector<ByteView> searched;
    searched.reserve(names.size());
    for (const std::string& name : names) searched.push_back(AsBytes(name));

    std::vector<GeneralEntry> generals;
    const std::vector<std::vector<RecordEntry>> found = LocateAllRecords(image, index, searched);
    for (std::size_t n = 0; n < found.size(); ++n) {
        for (const RecordEntry& record : found[n]) {
            generals.push_back({names[n], record, ReadAttributes(image, record)});
        }
    }
    return generals;
}

}  // namespace

SaveDocument BuildDocument(QString path, SaveImage bytes, const TextCodec& codec) {
    SaveDocument document;
    document.path = std::move(path);
    document.fileBytes = bytes;
    document.bytes = std::move(bytes);
    IndexedStructure structure = IndexMarshalStructure(document.bytes);
    document.wellFormed = structure.check.ok;
    document.index = std::move(structure.index);
    ReadFields(document, codec);
    return document;
}

bool ReplaceBytes(SaveDocument& document, SaveImage bytes, const TextCodec& codec) {
    // the index refers to the bytes' buffer, which the move into the document keeps in place
    IndexedStructure structure = IndexMarshalStructure(bytes);
    if (document.wellFormed && !structure.check.ok) return false;
    document.index.reset();
    document.bytes = std::move(bytes);
    document.index = std::move(structure.index);
    ReadFields(document, codec);
    return true;
}

void ReadFields(SaveDocument& document, const TextCodec& codec) {
    const ByteView image = document.bytes;
    const MarshalIndex* index = document.index ? &*document.index : nullptr;
    // The markers also tell whether the file looks like a save at all.
    document.anchors = FindAnchors(image);
    document.generals = ReadGenerals(image, index, codec);
    document.structureEdits = {};
    document.weaponsBlock = LocateWeaponsBlock(document.anchors);
    if (index != nullptr) {
        ReadByStructure(*index, document);
        return;
    }
    document.fields = {};
    document.counters = ReadCounters(image, document.anchors);
    const SaveCounters& counters = document.counters;
    document.party =
        MembersAt(image, document.anchors.party, offset::kPartyElements, counters.partySize);
    document.office =
        MembersAt(image, document.anchors.office, offset::kOfficeElements, counters.officeSize);
    document.money = counters.money;
    document.weaponKinds = counters.weaponKinds;
    document.weapons = ReadWeaponRows(image, document.weaponsBlock, counters.weaponKinds);
    document.weaponsReadable = true;
}

}  // namespace tessaric
