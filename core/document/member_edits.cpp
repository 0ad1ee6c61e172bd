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
    list.count = static_cast<int>(list.members.size());
    return true;
}

bool MoveMember(MemberList& list, std::size_t row, int step) {
    const std::size_t size = list.members.size();
    if (row >= size || (step < 0 && row == 0) || (step > 0 && row + 1 >= size)) return false;
    std::swap(list.members[row], list.members[step < 0 ? row - 1 : row + 1]);
    return true;
}

bool InOffice(const SaveDocument& document, std::int64_t id) {
    const std::vector<Member>& office = document.office.members;
    return std::any_of(office.begin(), office.end(),
                       [id](const Member& member) { return member.id == id; });
}

}  // namespace tessaric
