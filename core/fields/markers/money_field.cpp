/*
 * Puts a new amount over the integer at a fixed offset from the money anchor, parsing the old one
 * only to learn its length.
 */
#include "fields/markers/money_field.h"

#include "fields/markers/byte_texts.h"
#include "fields/markers/marker_bytes.h"
#include "fields/markers/marker_integers.h"
#include "fields/markers/section_anchors.h"

namespace tessaric {

MoneyWrite SaveMoneyBytes(ByteView image, std::int64_t value, std::vector<Splice>& splices) {
    const int money = FindAnchors(image).money;
    if (money <= 0) return MoneyWrite::MissingMarker;
    const int position = money + offset::kMoneyInteger;
    const auto stored = NonNegativeIntegerAt(image, position);
    if (!stored) return MoneyWrite::UnreadableForm;
    // The image may grow: a stored 0x0A (5) is one byte, its replacement four.
    splices.push_back(
        ReplacementSplice(image, position, stored->length, DecimalTextToBytes(Fixnum24(value))));
    return MoneyWrite::Written;
}

}  // namespace tessaric
