#pragma once
// The generals' list as both ways to the fields build it from the records they find, and the
// write of its values back into those records. A way's record type comes with its own
// ReadAttributes and AttributeSplices (fields/structure/attribute_record.h for the structure's
// records, fields/markers/record_values.h for the byte search's), found by the record type.

#include <cstddef>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "fields/save_fields.h"
#include "marshal/save_image.h"

namespace tessaric {

class TextCodec;

// Records per name: each way looks at as many occurrences of a name.
inline constexpr int kMaxRecordsPerName = 3;

// Positions are ints: an image this large has no records.
inline bool TooLargeForRecords(ByteView image) {
    return image.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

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

// The splices that write the generals' values into their records in `bytes`; a general whose
// record is not among `records` is left alone.
template <typename Record>
void WriteGeneralValues(ByteView bytes, std::span<const GeneralEntry> generals,
                        const std::vector<Record>& records, std::vector<Splice>& splices) {
    std::vector<Record> written;
    std::vector<AttributeRow> rows;
    written.reserve(generals.size());
    rows.reserve(generals.size());
    for (const GeneralEntry& general : generals) {
        if (general.record >= records.size()) continue;
        written.push_back(records[general.record]);
        rows.push_back(general.values);
    }
    std::vector<Splice> values = AttributeSplices(bytes, written, rows);
    splices.insert(splices.end(), std::make_move_iterator(values.begin()),
                   std::make_move_iterator(values.end()));
}

}  // namespace tessaric
