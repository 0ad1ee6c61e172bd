#include "load/member_window.h"

namespace tessaric {

MemberWindow ReadMemberWindow(ByteView image, int firstElement, int count) {
    MemberWindow result;
    if (count <= 0) return result;

    // Room for n two-byte elements plus two extra bytes: enough for the two keys that need
    // the three-byte form. The extra bytes are used only when three-byte elements fill them.
    const Bytes probe = MiddleBytes(image, firstElement, 2 * count + 2);
    int length = 2 * count;
    if (FindNthHex(probe, "6901", 2) != -1) {
        length += 2;
    } else if (FindNthHex(probe, "6901", 1) != -1) {
        length += 1;
    }
    const Bytes window = MiddleBytes(image, firstElement, length);
    result.length = static_cast<int>(window.size());

    // Keys sit at even positions; each three-byte element shifts the following ones by one.
    const int firstLong = FindNthHex(window, "6901", 1);
    const int secondLong = FindNthHex(window, "6901", 2);
    for (int i = 1; i <= result.length; ++i) {
        bool holdsKey;
        if (secondLong != -1 && i > secondLong) {
            holdsKey = i % 2 == 0;
        } else if (firstLong != -1 && i > firstLong) {
            holdsKey = i % 2 == 1;
        } else {
            holdsKey = i % 2 == 0;
        }
        if (holdsKey) result.keys.push_back(window[i - 1]);
    }
    return result;
}

}  // namespace tessaric
