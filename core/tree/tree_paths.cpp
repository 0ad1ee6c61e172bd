/*
 * Turns a row of the save tree into one line of text and finds a row again from such text. Both
 * directions build their names with DumpPart and EntryName, so a change to either alters the
 * written and the accepted paths alike. The search picks the dump first, then goes down from its
 * root one part at a time, and gives none as soon as a part has no match.
 */
#include "tree/tree_paths.h"

#include <vector>

namespace tessaric {
namespace {

constexpr std::string_view kSeparatorMark = "›";

std::string_view Trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    // A character other than a space exists here, so the length is at least 1.
    return text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
}

// The path's first part: the dump's name, and "#n" for the n-th dump of that name after the
// first.
std::string DumpPart(const MarshalIndex& index, std::size_t dump) {
    const std::span<const MarshalIndex::Dump> dumps = index.Dumps();
    const std::string name = DumpName(index, dumps[dump]);
    // Starts at 1 for the dump itself: the third dump of one name gets "#3".
    std::size_t same = 1;
    for (std::size_t earlier = 0; earlier < dump; ++earlier) {
        if (DumpName(index, dumps[earlier]) == name) ++same;
    }
    return same == 1 ? name : name + "#" + std::to_string(same);
}

}  // namespace

std::string PathText(const MarshalIndex& index, const TreeHit& row) {
    std::string text = DumpPart(index, row.dump);
    for (const TreeEntry& entry : row.path) {
        text += kPathSeparator;
        text += EntryName(index, entry);
    }
    return text;
}

bool HoldsSeparator(std::string_view text) {
    return text.find(kSeparatorMark) != std::string_view::npos;
}

std::optional<TreeHit> FindPath(const MarshalIndex& index, std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t begin = 0;;) {
        const std::size_t mark = text.find(kSeparatorMark, begin);
        // After the last mark, npos - begin reaches past the end and substr stops there. Empty
        // text still gives one part, so parts.front() exists.
        parts.push_back(Trimmed(text.substr(begin, mark - begin)));
        if (mark == std::string_view::npos) break;
        begin = mark + kSeparatorMark.size();
    }

    TreeHit row;
    const std::span<const MarshalIndex::Dump> dumps = index.Dumps();
    while (row.dump < dumps.size() && DumpPart(index, row.dump) != parts.front()) ++row.dump;
    if (row.dump == dumps.size()) return std::nullopt;

    MarshalNode node = dumps[row.dump].Root();
    for (std::size_t part = 1; part < parts.size(); ++part) {
        MarshalIndex::ChildReader reader = index.Children(node);
        std::optional<TreeEntry> found;
        for (std::uint32_t position = 0; !found; ++position) {
            const std::optional<MarshalChild> child = reader.Next();
            if (!child) return std::nullopt;
            const TreeEntry entry{child->key, child->value, position};
            // Siblings can share a text, as the hash keys :a and "a" do; the earlier child wins.
            if (EntryName(index, entry) == parts[part]) found = entry;
        }
        row.path.push_back(*found);
        node = found->value;
    }
    return row;
}

}  // namespace tessaric
