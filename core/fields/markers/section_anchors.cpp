/*
 * Finds the first occurrence of seven marker texts in a single scan and stores their 1-based
 * positions through a table of pointers into the result. The table drives both the reset and the
 * matching, so a further marker needs a field and a table row, and has to begin with '@' to be
 * seen by the scan.
 */
#include "fields/markers/section_anchors.h"

#include <array>
#include <cstring>
#include <limits>

namespace tessaric {

bool SectionAnchors::AnyFound() const {
    for (const int position : {party, battleMembers, items, office, weapons, armors, money}) {
        if (position > 0) return true;
    }
    return false;
}

SectionAnchors FindAnchors(ByteView image) {
    SectionAnchors anchors;
    const std::array<std::pair<std::string_view, int*>, 7> markers = {{
        {marker::kParty, &anchors.party},
        {marker::kBattleMembers, &anchors.battleMembers},
        {marker::kItems, &anchors.items},
        {marker::kOffice, &anchors.office},
        {marker::kWeapons, &anchors.weapons},
        {marker::kArmors, &anchors.armors},
        {marker::kMoney, &anchors.money},
    }};
    // From here on -1 means searched and absent, while 0 stays the mark of anchors never searched.
    for (const auto& [text, position] : markers) *position = -1;
    // Positions are kept as int, so an image too large for that reports every marker as absent.
    if (image.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) return anchors;

    // Every marker begins with '@': one pass from '@' to '@' finds each one's first occurrence,
    // and stops once all are found.
    std::size_t missing = markers.size();
    const std::uint8_t* const begin = image.data();
    const std::uint8_t* const end = begin + image.size();
    for (const std::uint8_t* at = begin; missing > 0 && at < end; ++at) {
        at = static_cast<const std::uint8_t*>(
            std::memchr(at, '@', static_cast<std::size_t>(end - at)));
        if (at == nullptr) break;
        const auto left = static_cast<std::size_t>(end - at);
        for (const auto& [text, position] : markers) {
            // The test for -1 keeps the first occurrence when a text appears again, and `left`
            // keeps the comparison inside the image.
            if (*position == -1 && text.size() <= left &&
                std::memcmp(at, text.data(), text.size()) == 0) {
                *position = static_cast<int>(at - begin) + 1;
                --missing;
            }
        }
    }
    return anchors;
}

}  // namespace tessaric
