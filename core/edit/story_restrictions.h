#pragma once
// The two arrays of actor ids the story uses to keep generals from joining or leaving the
// party. Unlocking overwrites every id with 1, which belongs to no general of the pool, so the
// arrays keep their counts and the file its length.

#include <string_view>

#include "save/save_image.h"

namespace tessaric {

inline constexpr std::string_view kCantJoinMarker = "@cant_join_actors";
inline constexpr std::string_view kCantRemoveMarker = "@cant_remove_actors";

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

// The join array first, then the remove array, searched in the bytes the first changed.
UnlockResult UnlockStoryGeneralsBytes(SaveImage& image);

}  // namespace tessaric
