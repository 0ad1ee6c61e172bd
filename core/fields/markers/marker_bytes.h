#pragma once
// The byte operations the marker search is built on. Their positions are 1-based, as the marker
// search has always counted them; -1 means "not found".

#include <string_view>

#include "marshal/save_image.h"

namespace tessaric {

// Position of the first occurrence of needle at or after position `from`; -1 when absent.
// An empty needle never occurs.
int FindBytes(ByteView haystack, ByteView needle, int from = 1);

// The bytes from `start` on, at most `length` of them; empty when start lies beyond the end.
// A start below 1 takes only the bytes that exist from position 1 on.
Bytes MiddleBytes(ByteView bytes, int start, int length);

// The last n bytes (the whole array when n is at least its length; empty when n <= 0).
Bytes RightBytes(ByteView bytes, int n);

// A new array: the bytes before start, the replacement, then what follows the replaced run.
// The run is cut to the bytes that exist, so a replacement never reads or writes past the end.
Bytes ReplaceBytes(ByteView bytes, int start, int length, ByteView replacement);

// The byte at a position, 0 to 255; 0 outside the array.
int ByteAt(ByteView bytes, int position);

// Position of the n-th (n >= 1) occurrence of the pattern's bytes, overlapping occurrences
// counted separately; -1 when there are fewer than n.
int FindNthHex(ByteView bytes, std::string_view hexPattern, int n);

}  // namespace tessaric
