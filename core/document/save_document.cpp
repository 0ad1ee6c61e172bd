#include "document/save_document.h"

#include "load/roster.h"
#include "text/text_codec.h"

namespace tessaric {
namespace {

MemberList ReadMembers(ByteView image, int anchor, int elementOffset, int count) {
    MemberArray array =
        anchor > 0 ? ReadMemberArray(image, anchor + elementOffset, count) : MemberArray{};
    return {std::move(array.members), array.readable, count, array.length};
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
    document.bytes = std::move(bytes);
    const ByteView image = document.bytes;
    IndexedStructure structure = IndexMarshalStructure(image);
    document.wellFormed = structure.check.ok;
    document.index = std::move(structure.index);
    document.anchors = FindAnchors(image);
    document.counters = ReadCounters(image, document.anchors);

    const SaveCounters& counters = document.counters;
    document.party =
        ReadMembers(image, document.anchors.party, offset::kPartyElements, counters.partySize);
    document.office =
        ReadMembers(image, document.anchors.office, offset::kOfficeElements, counters.officeSize);
    document.money = counters.money;
    document.generals = ReadGenerals(image, document.index ? &*document.index : nullptr, codec);
    document.weaponsBlock = LocateWeaponsBlock(document.anchors);
    document.weaponKinds = counters.weaponKinds;
    document.weapons = ReadWeaponRows(image, document.weaponsBlock, counters.weaponKinds);
    return document;
}

}  // namespace tessaric
