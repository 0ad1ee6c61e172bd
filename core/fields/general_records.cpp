/*
 * Passes each roster name through GBK and back, keeping roster order, which ReadGenerals relies on
 * to pair names[n] with found[n].
 */
#include "fields/general_records.h"

#include "tables/roster.h"
#include "text/text_codec.h"

namespace tessaric {

std::vector<std::string> SearchedRosterNames(const TextCodec& codec) {
    std::vector<std::string> names;
    for (const std::string_view rosterName : AttributeRoster()) {
        Bytes searched = codec.GbkToUtf8(codec.Utf8ToGbk(AsBytes(rosterName)));
        // At most one ending zero is dropped.
        if (!searched.empty() && searched.back() == 0) searched.pop_back();
        names.emplace_back(searched.begin(), searched.end());
    }
    return names;
}

}  // namespace tessaric
