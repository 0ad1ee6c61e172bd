/*
 * Locates seven markers by separate first-occurrence searches and tells whether at least one was
 * found.
 */
#include "save/section_anchors.h"

namespace tessaric {

bool SectionAnchors::AnyFound() const {
    for (const int position : {party, battleMembers, items, office, weapons, armors, money}) {
        // Absent (-1) and not yet searched (0) both fail; a marker at the image's first byte gives
        // 1.
        if (position > 0) return true;
    }
    return false;
}

SectionAnchors FindAnchors(ByteView image) {
    SectionAnchors anchors;
    // Each search starts at position 1, so neither a missing marker nor their order affects the
    // others.
    anchors.party = FindBytes(image, AsBytes(marker::kParty));
    anchors.battleMembers = FindBytes(image, AsBytes(marker::kBattleMembers));
    anchors.items = FindBytes(image, AsBytes(marker::kItems));
    anchors.office = FindBytes(image, AsBytes(marker::kOffice));
    anchors.weapons = FindBytes(image, AsBytes(marker::kWeapons));
    anchors.armors = FindBytes(image, AsBytes(marker::kArmors));
    anchors.money = FindBytes(image, AsBytes(marker::kMoney));
    return anchors;
}

}  // namespace tessaric
