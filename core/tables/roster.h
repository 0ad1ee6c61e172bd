#pragma once
// The fixed tables that connect the byte identifying a general in a party array (its RosterKey:
// actor id + 5 for ids 2..95, the id itself for 214 and 215) with his Chinese name.

#include <array>
#include <string>
#include <string_view>

namespace tessaric {

// Name for a RosterKey; "未知" for a key without an entry. Names are UTF-8.
std::string_view RosterName(int rosterKey);

// The generals a player can put into the party or the office.
struct PoolGeneral {
    std::string_view name;
    int rosterKey;
};
inline constexpr std::size_t kGeneralPoolSize = 95;
const std::array<PoolGeneral, kGeneralPoolSize>& GeneralPool();

// The names the attributes page walks, in its order.
inline constexpr std::size_t kAttributeRosterSize = 58;
const std::array<std::string_view, kAttributeRosterSize>& AttributeRoster();

}  // namespace tessaric
