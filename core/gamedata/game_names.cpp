/*
 * Keeps each table's entries in a vector sorted by id, with no id twice, and answers lookups from
 * it. SetEntries establishes that order, and Find relies on it for its binary search; Name and
 * Description go through Find. Switch and variable names are plain lists indexed by id instead.
 * Returned pointers and views refer to the stored data, so they last only until that table or list
 * is set again.
 */
#include "gamedata/game_names.h"

#include <algorithm>

namespace tessaric {

const GameEntry* GameNames::Find(GameTable table, std::int64_t id) const {
    const std::vector<GameEntry>& entries = tables_[Slot(table)];
    // ids are usually the entries' places in the database's array, from 1
    if (id >= 1 && static_cast<std::uint64_t>(id) <= entries.size() &&
        entries[static_cast<std::size_t>(id - 1)].id == id) {
        return &entries[static_cast<std::size_t>(id - 1)];
    }
    // Ids with gaps land here: with ids 1, 2, 5, a lookup of 5 fails the direct test because there
    // are only 3 entries, and the search finds it at index 2.
    const auto found = std::lower_bound(
        entries.begin(), entries.end(), id,
        [](const GameEntry& entry, std::int64_t wanted) { return entry.id < wanted; });
    return found != entries.end() && found->id == id ? &*found : nullptr;
}

std::string_view GameNames::Name(GameTable table, std::int64_t id) const {
    const GameEntry* entry = Find(table, id);
    return entry != nullptr ? std::string_view(entry->name) : std::string_view();
}

std::string_view GameNames::Description(GameTable table, std::int64_t id) const {
    const GameEntry* entry = Find(table, id);
    return entry != nullptr ? std::string_view(entry->description) : std::string_view();
}

bool GameNames::Empty() const {
    return switches_.empty() && variables_.empty() &&
           std::all_of(tables_.begin(), tables_.end(),
                       [](const std::vector<GameEntry>& entries) { return entries.empty(); });
}

void GameNames::SetEntries(GameTable table, std::vector<GameEntry> entries) {
    const auto byId = [](const GameEntry& a, const GameEntry& b) { return a.id < b.id; };
    // a database lists its entries by id: sorting them again would only cost time
    if (!std::is_sorted(entries.begin(), entries.end(), byId)) {
        std::stable_sort(entries.begin(), entries.end(), byId);
    }
    // unique keeps the first of each run of equal ids, so the sort above has to be stable for the
    // entry given first to win.
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const GameEntry& a, const GameEntry& b) { return a.id == b.id; }),
                  entries.end());
    tables_[Slot(table)] = std::move(entries);
}

std::string_view GameNames::NameAt(const std::vector<std::string>& names, std::int64_t id) {
    if (id < 0 || static_cast<std::uint64_t>(id) >= names.size()) return {};
    return names[static_cast<std::size_t>(id)];
}

}  // namespace tessaric
