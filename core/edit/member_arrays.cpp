/*
 * Overwrites the party, battle-member and office arrays in the image at fixed distances from their
 * markers. The new content is put together as decimal text and then turned into bytes. Each save
 * function returns the marker it could not find, or an empty text once the image is written.
 */
#include "edit/member_arrays.h"

#include "save/byte_text.h"
#include "save/marshal_fixnum.h"
#include "save/section_anchors.h"

namespace tessaric {
namespace {

// A battle member is a link to the save's object 1.
constexpr std::string_view kBattleMemberLink = "64,6";

// Two battle members give the text 7,64,6,64,6: the count byte is 2 + 5, so the count must fit the
// one-byte form.
Bytes CountAndElements(int count, std::string_view elements) {
    return DecimalTextToBytes(JoinDecimalText({CountByte(count), elements}));
}

}  // namespace

std::string MemberElementsText(std::span<const int> rosterKeys) {
    std::string text;
    for (const int key : rosterKeys) text = JoinDecimalText({text, IdElement(key)});
    return text;
}

std::string_view SavePartyBytes(SaveImage& image, std::span<const int> rosterKeys, int count,
                                const PartyLayout& layout) {
    const SectionAnchors before = FindAnchors(image);
    if (before.party <= 0) return marker::kParty;
    // All the markers are checked before the first replacement, so a refusal leaves the image
    // unchanged.
    if (layout.battleMembersPresent) {
        if (before.battleMembers <= 0) return marker::kBattleMembers;
        if (before.items <= 0) return marker::kItems;
    }

    // The extra byte is the old count, which stands before the elements. The window length must be
    // that of the array now in the image, or the replacement would cut into its neighbours.
    image = ReplaceBytes(image, before.party + offset::kPartyCount, layout.windowLength + 1,
                         CountAndElements(count, MemberElementsText(rosterKeys)));

    if (layout.battleMembersPresent) {
        // the party array may have changed length, so every later marker may have moved
        const SectionAnchors after = FindAnchors(image);
        std::string links;
        // There is one link per key, while the count is written as given; the two must agree.
        for (std::size_t i = 0; i < rosterKeys.size(); ++i) {
            links = JoinDecimalText({links, kBattleMemberLink});
        }
        image = ReplaceBytes(image, after.battleMembers + offset::kBattleMembersCount,
                             layout.battleMembersLength + 1, CountAndElements(count, links));
    }
    return {};
}

std::string_view SaveOfficeBytes(SaveImage& image, std::span<const int> rosterKeys, int count,
                                 int windowLength) {
    // Searched in the image as it is now, so an earlier write that moved the office does no harm.
    const int office = FindAnchors(image).office;
    if (office <= 0) return marker::kOffice;
    image = ReplaceBytes(image, office + offset::kOfficeCount, windowLength + 1,
                         CountAndElements(count, MemberElementsText(rosterKeys)));
    return {};
}

}  // namespace tessaric
