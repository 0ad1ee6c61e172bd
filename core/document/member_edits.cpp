/*
 * Changes a MemberList in memory and reports whether it did; the save's bytes are not touched
 * here. RemoveMember and MoveMember do not consult MembersLockOf, so a caller has to ask it first.
 */
#include "document/member_edits.h"

#include <algorithm>
#include <utility>

namespace tessaric {

MembersLock MembersLockOf(const SaveDocument& document, const MemberList& list) {
    if (!document.IsOpen()) return MembersLock::kNoSave;
    if (!document.index) return MembersLock::kBrokenStructure;
    return list.readable ? MembersLock::kNone : MembersLock::kUnreadable;
}

bool RemoveMember(MemberList& list, std::size_t row, std::size_t minimum) {
    if (row >= list.members.size() || list.members.size() <= minimum) return false;
    list.members.erase(list.members.begin() + static_cast<std::ptrdiff_t>(row));
    // `count` has to follow the vector's size after a removal; a move leaves it alone.
    list.count = static_cast<int>(list.members.size());
    return true;
}

bool MoveMember(MemberList& list, std::size_t row, int step) {
    const auto size = static_cast<std::ptrdiff_t>(list.members.size());
    const auto from = static_cast<std::ptrdiff_t>(row);
    // Signed, so row 0 with step -1 gives -1 and is refused.
    const std::ptrdiff_t to = from + step;
    if (from >= size || step == 0 || to < 0 || to >= size) return false;
    const auto at = list.members.begin();
    if (step < 0) {
        std::rotate(at + to, at + from, at + from + 1);
    } else {
        // With A B C D, row 0 and step 2, the range A B C is rotated to start at B, giving B C A
        // D.
        std::rotate(at + from, at + from + 1, at + to + 1);
    }
    return true;
}

bool InOffice(const SaveDocument& document, std::int64_t id) {
    const std::vector<Member>& office = document.office.members;
    return std::any_of(office.begin(), office.end(),
                       [id](const Member& member) { return member.id == id; });
}

}  // namespace tessaric
