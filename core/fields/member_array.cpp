/*
 * Translates between actor ids and roster keys by range, low ids being shifted by 5, and builds
 * the typed integer bytes of a new member.
 */
#include "fields/member_array.h"

#include "marshal/marshal_fixnum.h"
#include "marshal/marshal_format.h"

namespace tessaric {

int RosterKeyOf(std::int64_t id) {
    if (id >= 0 && id <= 122) return static_cast<int>(id) + 5;
    if (id >= 123 && id <= 255) return static_cast<int>(id);
    return -1;
}

Member MemberOfRosterKey(int rosterKey) {
    const std::int32_t id = rosterKey >= 123 ? rosterKey : rosterKey - 5;
    return {id, TypedIntegerBytes(marshal::kFixnum, id)};
}

}  // namespace tessaric
