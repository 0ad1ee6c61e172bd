#pragma once
// Unlocking the two story arrays (kCantJoinMarker, kCantRemoveMarker) by their names, for a save
// that fails the structure check: every id is overwritten in place with 1, so the arrays keep
// their counts and the file its length.

#include "fields/story_restrictions.h"
#include "marshal/save_image.h"

namespace tessaric {

// The join array first, then the remove array, searched in the bytes the first changed.
UnlockResult UnlockStoryGeneralsBytes(SaveImage& image);

}  // namespace tessaric
