/*
 * Finds each story array by its name, checks its type, its count and every element, and only then
 * queues one-byte splices in the caller's list. The checking pass finishes before the first splice
 * is added, so a refused array contributes none. The two arrays are judged separately, and one may
 * be unlocked while the other is refused.
 */
#include "fields/markers/unlock_bytes.h"

#include "fields/markers/marker_bytes.h"
#include "fields/markers/marker_integers.h"
#include "marshal/marshal_format.h"

namespace tessaric {
namespace {

// The integer 1 as an array element.
constexpr std::uint8_t kIdOne = 1 + 5;

// One-byte integer forms: 0, and 1 to 122 as value + 5.
bool IsOneByteInteger(int b) { return b == 0 || (b >= 0x05 && b <= 0x7F); }

UnlockOutcome Unlock(ByteView image, std::string_view marker, std::vector<Splice>& splices) {
    const int found = FindBytes(image, AsBytes(marker));
    if (found <= 0) return UnlockOutcome::MissingMarker;
    const int arrayType = found + static_cast<int>(marker.size());
    const int countByte = arrayType + 1;
    const int first = countByte + 1;
    if (ByteAt(image, arrayType) != marshal::kArray) return UnlockOutcome::UnsupportedElements;
    // A longer count form would push the elements further along, and `first` would no longer point
    // at them.
    if (!IsOneByteInteger(ByteAt(image, countByte))) return UnlockOutcome::UnsupportedElements;
    const int count = CountAt(image, countByte);
    if (count == 0) return UnlockOutcome::Empty;

    for (int i = 0; i < count; ++i) {
        const int element = first + 2 * i;
        if (static_cast<std::size_t>(element) + 1 > image.size() ||
            ByteAt(image, element) != marshal::kFixnum ||
            !IsOneByteInteger(ByteAt(image, element + 1))) {
            return UnlockOutcome::UnsupportedElements;
        }
    }
    // the value byte of element i stands at 1-based position first + 2i + 1
    for (int i = 0; i < count; ++i) {
        // The 1-based position of a type byte equals the 0-based offset of the byte after it: with
        // first = 50, element 0 has its value at position 51, which is offset 50.
        const Offset at =
            static_cast<Offset>(first) + 2 * static_cast<Offset>(i);  // the value byte, 0-based
        splices.push_back({at, at + 1, {kIdOne}});
    }
    return UnlockOutcome::Unlocked;
}

}  // namespace

UnlockResult UnlockStoryGeneralsBytes(ByteView image, std::vector<Splice>& splices) {
    UnlockResult result;
    result.join = Unlock(image, kCantJoinMarker, splices);
    result.remove = Unlock(image, kCantRemoveMarker, splices);
    return result;
}

}  // namespace tessaric
