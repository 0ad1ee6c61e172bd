// Drives the core of the page 存档结构 with arbitrary bytes: every row's texts and the game's
// names beside them, searches by text and by number, paths written and gone to again, the JSON
// export, and edits of the first editable values. Beyond the sanitizers' own findings it stops
// when a path does not lead back to its row or edits turn a well-formed save into one that
// fails the structure check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "marshal/marshal_index.h"
#include "tree/json_export.h"
#include "tree/save_tree.h"
#include "tree/tree_paths.h"
#include "tree/tree_search.h"
#include "tree/value_names.h"
#include "tree/value_parsing.h"

using namespace tessaric;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// Rows read at most per input, so that one input takes no long time.
constexpr std::size_t kRows = 20000;

struct Row {
    TreeHit hit;
    NamePlace place;  // what the value's parent is held under
};

// The rows of every dump, parents first, read with a stack as the page reads them.
std::vector<Row> ReadRows(const MarshalIndex& index) {
    std::vector<Row> rows;
    for (std::size_t dump = 0; dump < index.Dumps().size(); ++dump) {
        rows.push_back({{dump, {}}, {}});
        for (std::size_t parent = rows.size() - 1; parent < rows.size() && rows.size() < kRows;
             ++parent) {
            const Row& above = rows[parent];
            const MarshalNode node =
                above.hit.path.empty() ? index.Dumps()[dump].Root() : above.hit.path.back().value;
            NamePlace place;
            if (!above.hit.path.empty()) {
                const std::size_t depth = above.hit.path.size();
                place = PlaceOf(
                    index, above.hit.path.back(),
                    depth >= 2 ? above.hit.path[depth - 2].value : index.Dumps()[dump].Root());
            }
            MarshalIndex::ChildReader reader = index.Children(node);
            std::uint32_t position = 0;
            while (const std::optional<MarshalChild> child = reader.Next()) {
                Row row{rows[parent].hit, place};
                row.hit.path.push_back({child->key, child->value, position++});
                rows.push_back(std::move(row));
                if (rows.size() >= kRows) break;
            }
        }
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SaveImage bytes(data, data + size);
    const std::optional<MarshalIndex> index = IndexMarshalStructure(bytes).index;
    if (!index) return 0;

    const std::vector<Row> rows = ReadRows(*index);
    // names for every id a small save holds, switches and variables too
    static const GameNames names = [] {
        GameNames made;
        for (std::size_t table = 0; table < kGameTableCount; ++table) {
            GameEntries entries;
            for (std::int64_t id = 0; id < 300; ++id) {
                entries.Add(
                    {.id = id, .name = "名" + std::to_string(id), .description = {}, .price = {}});
            }
            made.SetEntries(static_cast<GameTable>(table), std::move(entries));
        }
        GameTexts switches;
        GameTexts variables;
        for (int id = 0; id < 300; ++id) {
            switches.Add("开关");
            variables.Add("变量");
        }
        made.SetSwitches(std::move(switches));
        made.SetVariables(std::move(variables));
        return made;
    }();
    std::vector<ValueEdit> edits;
    for (const Row& row : rows) {
        const MarshalNode node =
            row.hit.path.empty() ? index->Dumps()[row.hit.dump].Root() : row.hit.path.back().value;
        ShownValueOf(*index, node);
        KindOf(*index, node);
        if (row.hit.path.empty()) {
            DumpName(*index, index->Dumps()[row.hit.dump]);
            continue;
        }
        const TreeEntry& entry = row.hit.path.back();
        ShownEntryName(*index, entry);
        ValueGameName(*index, entry, row.place, &names);
        KeyGameName(*index, entry, row.place, &names);
        // a path leads back to a row as deep, unless a name holds the separator itself
        const std::string path = PathText(*index, row.hit);
        std::size_t separators = 0;
        for (std::size_t at = path.find("›"); at != std::string::npos;
             at = path.find("›", at + 1)) {
            ++separators;
        }
        const std::optional<TreeHit> found = FindPath(*index, path);
        if (found && separators == row.hit.path.size()) {
            Require(found->path.size() == row.hit.path.size());
        }
        if (edits.size() < 4 && IsEditable(*index, node)) {
            for (const char* typed : {"12345", "false", "新的文字"}) {
                ParsedEdit parsed = ParseEdit(*index, node, typed);
                if (parsed.edit) {
                    edits.push_back(std::move(*parsed.edit));
                    break;
                }
            }
        }
    }

    // searches: made-up texts, bytes of the input itself, numbers
    std::vector<std::string> queries = {"a",  "@",  "[1]",   "nil", "\\xFF",
                                        "=0", ">5", "-3..3", "名1"};
    if (size >= 6) queries.emplace_back(reinterpret_cast<const char*>(data) + size - 4, 4);
    for (const std::string& query : queries) SearchTree(*index, query, 100, &names);

    std::size_t exported = 0;
    Require(WriteSaveJson(*index, [&exported](std::string_view text) {
        exported += text.size();
        return true;
    }));
    Require(exported > 0);

    std::vector<Splice> splices;
    if (!edits.empty() &&
        !StructureEditSplices(*index, StructureEdits{.values = edits}, splices).Refused()) {
        SaveImage edited = bytes;
        ApplySplices(edited, std::move(splices));
        Require(IndexMarshalStructure(edited).check.ok);
    }
    return 0;
}
