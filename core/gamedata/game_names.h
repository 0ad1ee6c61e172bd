#pragma once
// What the game's database calls the things a save counts by id: its actors (the generals),
// classes, skills, items, weapons, armour and states, and its switches and variables. Texts are
// UTF-8, a byte that is not part of UTF-8 shown as the replacement mark; the empty text where the
// database has no name.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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

struct GameEntry {
    std::int64_t id = 0;
    std::string name;
    std::string description;
    std::optional<std::int64_t> price;  // items, weapons and armour
};

class GameNames {
  public:
    // The table's entries in the order of their ids, each id once.
    std::span<const GameEntry> Entries(GameTable table) const { return tables_[Slot(table)]; }
    // The entry of the id; none when the table has none.
    const GameEntry* Find(GameTable table, std::int64_t id) const;
    std::string_view Name(GameTable table, std::int64_t id) const;
    std::string_view Description(GameTable table, std::int64_t id) const;
    // The names the database gives switch and variable `id` (the save's Game_Switches and
    // Game_Variables @data index them alike, from 1).
    std::string_view SwitchName(std::int64_t id) const { return NameAt(switches_, id); }
    std::string_view VariableName(std::int64_t id) const { return NameAt(variables_, id); }
    std::span<const std::string> Switches() const { return switches_; }
    std::span<const std::string> Variables() const { return variables_; }
    bool Empty() const;

    // Filled by the readers: the entries in any order; an id given twice keeps its first entry.
    void SetEntries(GameTable table, std::vector<GameEntry> entries);
    void SetSwitches(std::vector<std::string> names) { switches_ = std::move(names); }
    void SetVariables(std::vector<std::string> names) { variables_ = std::move(names); }

  private:
    static std::size_t Slot(GameTable table) { return static_cast<std::size_t>(table); }
    static std::string_view NameAt(const std::vector<std::string>& names, std::int64_t id);

    std::array<std::vector<GameEntry>, kGameTableCount> tables_;
    std::vector<std::string> switches_;  // by index, as the database's arrays hold them
    std::vector<std::string> variables_;
};

}  // namespace tessaric
