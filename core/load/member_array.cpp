/*
 * Reads a run of Marshal integers into members, each value kept beside its stored bytes, and
 * converts between ids and roster keys.
 */
#include "load/member_array.h"

#include "save/marshal_fixnum.h"
#include "save/marshal_format.h"

namespace tessaric {

// Id 10 gives key 15, id 200 stays 200; an id outside 0 to 255 gives -1.
int RosterKeyOf(std::int64_t id) {
    if (id >= 0 && id <= 122) return static_cast<int>(id) + 5;
    if (id >= 123 && id <= 255) return static_cast<int>(id);
    return -1;
}

Member MemberOfRosterKey(int rosterKey) {
    const std::int32_t id = rosterKey >= 123 ? rosterKey : rosterKey - 5;
    return {id, TypedIntegerBytes(marshal::kFixnum, id)};
}

MemberArray ReadMemberArray(ByteView image, int firstElement, int count) {
    MemberArray array;
    int position = firstElement;
    for (int i = 0; i < count; ++i) {
        const auto integer = ByteAt(image, position) == marshal::kFixnum
                                 ? MarshalIntegerAt(image, position + 1)
                                 : std::nullopt;
        // The members before the unreadable element stay, and the length covers just their bytes.
        if (!integer) {
            array.readable = false;
            break;
        }
        // The type byte counts too, so the next position is the following element's type byte.
        const int length = 1 + integer->length;
        array.members.push_back({integer->value, MiddleBytes(image, position, length)});
        position += length;
    }
    array.length = position - firstElement;
    return array;
}

}  // namespace tessaric
