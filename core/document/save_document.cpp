#include "document/save_document.h"

#include "load/roster.h"
#include "save/marshal_structure.h"
#include "text/text_codec.h"

namespace tessaric {
namespace {

MemberList ReadMembers(ByteView image, int anchor, int elementOffset, int count) {
    MemberArray array =
        anchor > 0 ? ReadMemberArray(image, anchor + elementOffset, count) : MemberArray{};
    return {std::move(array.members), array.readable, count, array.length};
}

// Every roster general's records, in roster order, then save order.
std::vector<GeneralEntry> ReadGenerals(ByteView image, const TextCodec& codec) {
    std::vector<GeneralEntry> generals;
    for (const std::string_view rosterName : AttributeRoster()) {
        // The name's UTF-8 bytes back from GBK, without the zero the codec ends them with.
        Bytes searched = codec.GbkToUtf8(codec.Utf8ToGbk(AsBytes(rosterName)));
        if (!searched.empty() && searched.back() == 0) searched.pop_back();
        const std::string name(searched.begin(), searched.end());
        for (const RecordEntry& record : LocateRecords(image, searched)) {
            generals.push_back({name, record, ReadAttributes(image, record)});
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
    document.wellFormed = CheckMarshalStructure(image).ok;
    document.anchors = FindAnchors(image);
    document.counters = ReadCounters(image, document.anchors);

    const SaveCounters& counters = document.counters;
    document.party =
        ReadMembers(image, document.anchors.party, offset::kPartyElements, counters.partySize);
    document.office =
        ReadMembers(image, document.anchors.office, offset::kOfficeElements, counters.officeSize);
    document.money = counters.money;
    document.generals = ReadGenerals(image, codec);
    document.weaponsBlock = LocateWeaponsBlock(document.anchors);
    document.weaponKinds = counters.weaponKinds;
    document.weapons = ReadWeaponRows(image, document.weaponsBlock, counters.weaponKinds);
    return document;
}

}  // namespace tessaric
