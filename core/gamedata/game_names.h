#pragma once
// What the game's database calls the things a save counts by id: its actors (the generals),
// classes, skills, items, weapons, armour and states, and its switches and variables. Texts are
// UTF-8, a byte that is not part of UTF-8 shown as the replacement mark; the empty text where the
// database has no name.
//
// A database names tens of thousands of things in a few bytes each: their texts lie one after
// another in one buffer per table, and each entry is a few numbers, so that what is kept is about
// the size of what was read and is made in a few allocations.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaric {

// The database's tables of entries by id, each one file of the game's Data folder.
enum class GameTable : std::uint8_t {
    kActors,
    kClasses,
    kSkills,
    kItems,
    kWeapons,
    kArmors,
    kStates,
};
inline constexpr std::size_t kGameTableCount = 7;

// The values a table gives by index, in order: what the for loops and algorithms over its texts
// or entries read.
template <class Table, class Value>
class IndexIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Value;

    IndexIterator() = default;
    IndexIterator(const Table* table, std::size_t index) : table_(table), index_(index) {}
    Value operator*() const { return (*table_)[index_]; }
    IndexIterator& operator++() {
        ++index_;
        return *this;
    }
    IndexIterator operator++(int) {
        IndexIterator was = *this;
        ++index_;
        return was;
    }
    bool operator==(const IndexIterator&) const = default;

  private:
    const Table* table_ = nullptr;
    std::size_t index_ = 0;
};

// Texts by index, all in one buffer.
class GameTexts {
  public:
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t index) const {
        const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(bytes_).substr(begin, ends_[index] - begin);
    }
    IndexIterator<GameTexts, std::string_view> begin() const { return {this, 0}; }
    IndexIterator<GameTexts, std::string_view> end() const { return {this, size()}; }

    // Room for `texts` more texts; their bytes take memory as they are added.
    void Reserve(std::size_t texts);
    // The text, after the others; the empty text when the buffer could not index it.
    void Add(std::string_view text) {
        if (text.size() <= std::numeric_limits<std::uint32_t>::max() - bytes_.size()) {
            bytes_.append(text);
        }
        ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    }

  private:
    std::string bytes_;
    std::vector<std::uint32_t> ends_;  // where each text ends in bytes_
};

struct GameEntry {
    std::int64_t id = 0;
    std::string_view name;
    std::string_view description;
    std::optional<std::int64_t> price;  // items, weapons and armour
};

// A table's entries: the numbers of each, its name and description in the texts.
class GameEntries {
  public:
    std::size_t size() const { return numbers_.size(); }
    bool empty() const { return numbers_.empty(); }
    // The entry's texts are the table's: they last as long as it does.
    GameEntry operator[](std::size_t index) const {
        const Numbers& numbers = numbers_[index];
        return {numbers.id, texts_[2 * index], texts_[2 * index + 1],
                numbers.price == kNoPrice ? std::nullopt : std::optional(numbers.price)};
    }
    IndexIterator<GameEntries, GameEntry> begin() const { return {this, 0}; }
    IndexIterator<GameEntries, GameEntry> end() const { return {this, size()}; }
    // The entry of the id when the entries are in the order of their ids; none when none has it.
    std::optional<GameEntry> Find(std::int64_t id) const;

    // Room for `entries` more entries; their texts take memory as they are added.
    void Reserve(std::size_t entries);
    // The entry, after the others, its texts copied.
    void Add(const GameEntry& entry) {
        numbers_.push_back({entry.id, entry.price.value_or(kNoPrice)});
        texts_.Add(entry.name);
        texts_.Add(entry.description);
        byId_ = false;
    }
    // The entries in the order of their ids, each id once (its first entry). Once they are, they
    // are known to be until one is added: the names of a file are put in order where it is read.
    GameEntries ById() &&;

  private:
    // A price no Marshal integer can be: the entry has none. An entry's numbers are then two
    // words, and what is kept of 100,000 entries 800 KB less than with a flag beside the price.
    static constexpr std::int64_t kNoPrice = std::numeric_limits<std::int64_t>::min();
    struct Numbers {
        std::int64_t id;
        std::int64_t price;  // kNoPrice for none
    };
    std::vector<Numbers> numbers_;
    GameTexts texts_;  // the name and description of each entry, in turn
    bool byId_ = true;
};

class GameNames {
  public:
    // The table's entries in the order of their ids, each id once.
    const GameEntries& Entries(GameTable table) const { return tables_[Slot(table)]; }
    // The entry of the id; none when the table has none.
    std::optional<GameEntry> Find(GameTable table, std::int64_t id) const {
        return tables_[Slot(table)].Find(id);
    }
    std::string_view Name(GameTable table, std::int64_t id) const;
    std::string_view Description(GameTable table, std::int64_t id) const;
    // The names the database gives switch and variable `id` (the save's Game_Switches and
    // Game_Variables @data index them alike, from 1).
    std::string_view SwitchName(std::int64_t id) const { return NameAt(switches_, id); }
    std::string_view VariableName(std::int64_t id) const { return NameAt(variables_, id); }
    const GameTexts& Switches() const { return switches_; }
    const GameTexts& Variables() const { return variables_; }
    bool Empty() const;

    // Filled by the readers: the entries in any order; an id given twice keeps its first entry.
    void SetEntries(GameTable table, GameEntries entries);
    void SetSwitches(GameTexts names) { switches_ = std::move(names); }
    void SetVariables(GameTexts names) { variables_ = std::move(names); }

  private:
    static std::size_t Slot(GameTable table) { return static_cast<std::size_t>(table); }
    static std::string_view NameAt(const GameTexts& names, std::int64_t id);

    std::array<GameEntries, kGameTableCount> tables_;
    GameTexts switches_;  // by index, as the database's arrays hold them
    GameTexts variables_;
};

}  // namespace tessaric
