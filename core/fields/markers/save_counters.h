#pragma once
// The counters a load shows and the bookkeeping the marker writes need, read at fixed offsets
// from the section anchors of a save that fails the structure check.

#include <cstdint>
#include <optional>

#include "fields/markers/section_anchors.h"
#include "marshal/save_image.h"

namespace tessaric {

struct SaveCounters {
    int partySize = 0;
    int officeSize = 0;
    // Empty when the money is stored in a form the editor cannot read (a negative value).
    std::optional<std::int64_t> money = 0;
    int weaponKinds = 0;
    // The battle-member array's count (0 when empty or nil) and its element bytes.
    int battleMembersCount = 0;
    int battleMembersLength = 0;
};

// A counter whose marker is absent reads as 0 (and an absent money as 0), never as bytes near
// the start of the file.
SaveCounters ReadCounters(ByteView image, const SectionAnchors& anchors);

}  // namespace tessaric
