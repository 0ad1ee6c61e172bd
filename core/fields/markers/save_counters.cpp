/*
 * Derives each counter by adding a fixed offset to the 1-based position of a section anchor, and
 * leaves it at its default when that anchor is 0 or -1. The weapon count goes through the located
 * weapons block, so it depends on the armors anchor as well.
 */
#include "fields/markers/save_counters.h"

#include "fields/markers/marker_bytes.h"
#include "fields/markers/marker_integers.h"
#include "fields/markers/weapons_block.h"
#include "marshal/marshal_format.h"

namespace tessaric {
namespace {

int CountAfter(ByteView image, int anchor, int offset) {
    return anchor > 0 ? CountAt(image, anchor + offset) : 0;
}

}  // namespace

SaveCounters ReadCounters(ByteView image, const SectionAnchors& anchors) {
    SaveCounters counters;
    counters.partySize = CountAfter(image, anchors.party, offset::kPartyCount);
    counters.officeSize = CountAfter(image, anchors.office, offset::kOfficeCount);
    counters.weaponKinds = WeaponKindCountAt(image, LocateWeaponsBlock(anchors));

    if (anchors.money > 0) {
        const auto stored = NonNegativeIntegerAt(image, anchors.money + offset::kMoneyInteger);
        // An unreadable integer replaces the default 0 with an empty value, which keeps unreadable
        // money distinct from absent money.
        counters.money = stored ? std::optional<std::int64_t>(stored->value) : std::nullopt;
    }

    // The element bytes run up to the symbol header in front of "@items{".
    if (anchors.battleMembers > 0 && anchors.items > 0) {
        const int countByte = ByteAt(image, anchors.battleMembers + offset::kBattleMembersCount);
        // nil (type byte '0') has no count: the byte after it is the next symbol's header
        if (countByte != 0 && ByteAt(image, anchors.battleMembers + offset::kBattleMembersCount -
                                                1) == marshal::kArray) {
            counters.battleMembersCount = countByte - 5;
            // With the battle members at 100 and the items at 134, 134 - 100 - 28 - 2 leaves 4
            // element bytes, at 128 to 131.
            counters.battleMembersLength = anchors.items - anchors.battleMembers -
                                           offset::kBattleMembersElements -
                                           offset::kBytesBeforeNextMarker;
        }
    }
    return counters;
}

}  // namespace tessaric
