/*
 * Reads an array of integers element by element and builds the splices that put a new count byte
 * and new elements over the old ones. Each member keeps the bytes it was read from, so writing
 * copies them instead of encoding the value again. The save functions look up the anchors in the
 * bytes they are given and check the markers they need before adding a splice.
 */
#include "fields/markers/member_arrays.h"

#include <utility>

#include "fields/markers/byte_texts.h"
#include "fields/markers/marker_bytes.h"
#include "fields/markers/marker_integers.h"
#include "fields/markers/section_anchors.h"
#include "marshal/marshal_format.h"

namespace tessaric {
namespace {

// A battle member is a link to the save's object 1.
constexpr std::uint8_t kBattleMemberLink[] = {0x40, 0x06};

Bytes CountByteThen(int count) { return DecimalTextToBytes(CountByte(count)); }

// The count byte comes from `count`, not from the size of `members`, so callers must keep the two
// in step.
Bytes CountAndMembers(int count, std::span<const Member> members) {
    Bytes bytes = CountByteThen(count);
    for (const Member& member : members) {
        bytes.insert(bytes.end(), member.element.begin(), member.element.end());
    }
    return bytes;
}

}  // namespace

MemberArray ReadMemberArray(ByteView image, int firstElement, int count) {
    MemberArray array;
    int position = firstElement;
    for (int i = 0; i < count; ++i) {
        const auto integer = ByteAt(image, position) == marshal::kFixnum
                                 ? MarshalIntegerAt(image, position + 1)
                                 : std::nullopt;
        // An element that is not a readable integer has no known length, so the next one cannot be
        // found and reading ends here.
        if (!integer) {
            array.readable = false;
            break;
        }
        // The type byte is added to the integer's own length: 69 06 makes 2.
        const int length = 1 + integer->length;
        array.members.push_back({integer->value, MiddleBytes(image, position, length)});
        position += length;
    }
    array.length = position - firstElement;
    return array;
}

std::string_view SavePartyBytes(ByteView image, std::span<const Member> members, int count,
                                const PartyLayout& layout, std::vector<Splice>& splices) {
    const SectionAnchors before = FindAnchors(image);
    if (before.party <= 0) return marker::kParty;
    // Checked before the first splice, so a missing marker cannot leave the party rewritten and
    // the battle members not.
    if (layout.battleMembersPresent) {
        if (before.battleMembers <= 0) return marker::kBattleMembers;
        if (before.items <= 0) return marker::kItems;
    }

    // The extra byte is the old count byte: three two-byte elements make a run of 7.
    splices.push_back(ReplacementSplice(image, before.party + offset::kPartyCount,
                                        layout.windowLength + 1, CountAndMembers(count, members)));

    if (layout.battleMembersPresent) {
        // both splices are placed in the bytes as they were, which the first does not move
        Bytes links = CountByteThen(count);
        for (std::size_t i = 0; i < members.size(); ++i) {
            links.insert(links.end(), std::begin(kBattleMemberLink), std::end(kBattleMemberLink));
        }
        splices.push_back(ReplacementSplice(image,
                                            before.battleMembers + offset::kBattleMembersCount,
                                            layout.battleMembersLength + 1, std::move(links)));
    }
    return {};
}

std::string_view SaveOfficeBytes(ByteView image, std::span<const Member> members, int count,
                                 int windowLength, std::vector<Splice>& splices) {
    const int office = FindAnchors(image).office;
    if (office <= 0) return marker::kOffice;
    // With a window of 0 the old count byte is still replaced, so members can be added to an empty
    // office.
    splices.push_back(ReplacementSplice(image, office + offset::kOfficeCount, windowLength + 1,
                                        CountAndMembers(count, members)));
    return {};
}

}  // namespace tessaric
