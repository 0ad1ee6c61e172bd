#pragma once
// The generals' list as both ways to the fields build it from the records they find, and the
// write of its values back into those records. A way's record type comes with its own
// ReadAttributes and PatchAttributes (fields/structure/attribute_record.h for the structure's
// records, fields/markers/record_values.h for the byte search's), found by the record type.

#include <span>
#include <string>
#include <vector>

#include "fields/save_fields.h"
#include "marshal/save_image.h"

namespace tessaric {

class TextCodec;

// The roster's names as the records are searched for: each one's UTF-8 bytes back from GBK,
// without the zero the codec ends them with.
std::vector<std::string> SearchedRosterNames(const TextCodec& codec);

// Every roster general's records as `locate` finds them (for a list of names, the records of
// each), in roster order, then save order, with the values they hold in `bytes`. The records are
// kept in `records`, where each general's `record` points.
template <typename Record, typename Locate>
std::vector<GeneralEntry> ReadGenerals(ByteView bytes, const TextCodec& codec, const Locate& locate,
                                       std::vector<Record>& records) {
    const std::vector<std::string> names = SearchedRosterNames(codec);
    std::vector<ByteView> searched;
    searched.reserve(names.size());
    for (const std::string& name : names) searched.push_back(AsBytes(name));

    std::vector<GeneralEntry> generals;
    records.clear();
    const std::vector<std::vector<Record>> found = locate(std::span<const ByteView>(searched));
    for (std::size_t n = 0; n < found.size(); ++n) {
        for (const Record& record : found[n]) {
            generals.push_back(
                {names[n], record.position, records.size(), ReadAttributes(bytes, record)});
            records.push_back(record);
        }
    }
    return generals;
}

// The generals' values written into their records in `image`; a general whose record is not
// among `records` is left alone.
template <typename Record>
void WriteGeneralValues(std::span<const GeneralEntry> generals, const std::vector<Record>& records,
                        SaveImage& image) {
    std::vector<Record> written;
    std::vector<AttributeRow> rows;
    for (const GeneralEntry& general : generals) {
        if (general.record >= records.size()) continue;
        written.push_back(records[general.record]);
        rows.push_back(general.values);
    }
    image = PatchAttributes(image, written, rows);
}

}  // namespace tessaric
