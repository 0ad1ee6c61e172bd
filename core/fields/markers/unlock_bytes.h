#pragma once
// Unlocking the two story arrays (kCantJoinMarker, kCantRemoveMarker) by their names, for a save
// that fails the structure check: every id is overwritten in place with 1, so the arrays keep
// their counts and the file its length.

#include "fields/story_restrictions.h"
#include "marshal/byte_splice.h"
#include "marshal/save_image.h"

namespace tessaric {

// The splices of the join array, then those of the remove array; each id stays one byte, so
// neither moves the other.
UnlockResult UnlockStoryGeneralsBytes(ByteView image, std::vector<Splice>& splices);

}  // namespace tessaric
