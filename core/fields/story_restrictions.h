#pragma once
// The two arrays of actor ids the story uses to keep generals from joining or leaving the party,
// and what lifting them does to each. Unlocking overwrites every id with 1, which belongs to no
// general of the pool, so the arrays keep their counts.

#include <string_view>

namespace tessaric {

inline constexpr std::string_view kCantJoinMarker = "@cant_join_actors";
inline constexpr std::string_view kCantRemoveMarker = "@cant_remove_actors";

// What the unlock did to one story array.
enum class UnlockOutcome {
    Unlocked,             // every element now holds the id 1
    Empty,                // nothing to change
    MissingMarker,        // the array is not in the save; nothing written for it
    UnsupportedElements,  // an element is not 69 + one byte; the array is left as it was
};

struct UnlockResult {
    UnlockOutcome join;
    UnlockOutcome remove;
};

}  // namespace tessaric
