/*
 * Looks up a game's names by id and puts each table's entries in the order the lookup needs.
 * SetEntries passes entries through ById, which leaves ids strictly ascending, and Find's binary
 * search relies on that order. Name and Description return empty text for an id with no entry,
 * just as NameAt does for an index outside its list.
 */
#include "gamedata/game_names.h"

#include <algorithm>
#include <numeric>

namespace tessaric {

void GameTexts::Reserve(std::size_t texts) { ends_.reserve(ends_.size() + texts); }

std::optional<GameEntry> GameEntries::Find(std::int64_t id) const {
    // ids are usually the entries' places in the database's array, from 1
    if (id >= 1 && static_cast<std::uint64_t>(id) <= size() &&
        numbers_[static_cast<std::size_t>(id - 1)].id == id) {
        return (*this)[static_cast<std::size_t>(id - 1)];
    }
    // Reached when ids have gaps or don't start at 1: with ids 1, 2, 5, looking up 5 exceeds the
    // size of 3 and is found here at index 2.
    const auto found = std::lower_bound(
        numbers_.begin(), numbers_.end(), id,
        [](const Numbers& numbers, std::int64_t wanted) { return numbers.id < wanted; });
    if (found == numbers_.end() || found->id != id) return std::nullopt;
    return (*this)[static_cast<std::size_t>(found - numbers_.begin())];
}

void GameEntries::Reserve(std::size_t entries) {
    numbers_.reserve(numbers_.size() + entries);
    // Two texts per entry, its name and its description.
    texts_.Reserve(2 * entries);
}

GameEntries GameEntries::ById() && {
    // a database lists its entries by id, each once: sorting them again would only cost time
    if (byId_ || std::adjacent_find(numbers_.begin(), numbers_.end(),
                                    [](const Numbers& a, const Numbers& b) {
                                        // Equal neighbours count as out of order too, so
                                        // duplicates take the slow path and are dropped there.
                                        return a.id >= b.id;
                                    }) == numbers_.end()) {
        byId_ = true;
        return std::move(*this);
    }
    std::vector<std::size_t> order(size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so among equal ids the earliest entry comes first and is the one kept: ids 3, 1, 3
    // give 1, then the first 3.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return numbers_[a].id < numbers_[b].id; });
    GameEntries sorted;
    sorted.Reserve(size());
    for (const std::size_t index : order) {
        if (sorted.empty() || sorted.numbers_.back().id != numbers_[index].id) {
            sorted.Add((*this)[index]);
        }
    }
    sorted.byId_ = true;
    return sorted;
}

std::string_view GameNames::Name(GameTable table, std::int64_t id) const {
    const std::optional<GameEntry> entry = Find(table, id);
    return entry ? entry->name : std::string_view();
}

std::string_view GameNames::Description(GameTable table, std::int64_t id) const {
    const std::optional<GameEntry> entry = Find(table, id);
    return entry ? entry->description : std::string_view();
}

bool GameNames::Empty() const {
    return switches_.empty() && variables_.empty() &&
           std::all_of(tables_.begin(), tables_.end(),
                       [](const GameEntries& entries) { return entries.empty(); });
}

void GameNames::SetEntries(GameTable table, GameEntries entries) {
    tables_[Slot(table)] = std::move(entries).ById();
}

std::string_view GameNames::NameAt(const GameTexts& names, std::int64_t id) {
    if (id < 0 || static_cast<std::uint64_t>(id) >= names.size()) return {};
    return names[static_cast<std::size_t>(id)];
}

}  // namespace tessaric
