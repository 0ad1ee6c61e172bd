#include "fields/save_fields.h"

#include "load/roster.h"
#include "text/text_codec.h"

namespace tessaric {

WeaponRowsRefused RowsRefusal(const WeaponsReplacement& refused, std::span<const WeaponRow> rows) {
    WeaponRowsRefused why{refused.refusal, rows.size(), {}};
    if (refused.row >= 0) why.row = rows[static_cast<std::size_t>(refused.row)];
    return why;
}

std::vector<GeneralEntry> ReadGenerals(ByteView bytes, const TextCodec& codec,
                                       const RecordsOfNames& locate) {
    std::vector<std::string> names;
    for (const std::string_view rosterName : AttributeRoster()) {
        // The name's UTF-8 bytes back from GBK, without the zero the codec ends them with.
        Bytes searched = codec.GbkToUtf8(codec.Utf8ToGbk(AsBytes(rosterName)));
        if (!searched.empty() && searched.back() == 0) searched.pop_back();
        names.emplace_back(searched.begin(), searched.end());
    }
    std::vector<ByteView> searched;
    searched.reserve(names.size());
    for (const std::string& name : names) searched.push_back(AsBytes(name));

    std::vector<GeneralEntry> generals;
    const std::vector<std::vector<RecordEntry>> found = locate(searched);
    for (std::size_t n = 0; n < found.size(); ++n) {
        for (const RecordEntry& record : found[n]) {
            generals.push_back({names[n], record, ReadAttributes(bytes, record)});
        }
    }
    return generals;
}

}  // namespace tessaric
