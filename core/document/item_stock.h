#pragma once
// The party's items, weapons and armour: the hashes @items, @weapons and @armors (id => count),
// read with the structure page's waiting edits applied, and the edits of the item page made as
// structure edits, so that the structure page's one writer saves them: a count changed in place,
// an entry added at the end or removed, as Ruby's Hash would do it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/save_document.h"
#include "tree/value_parsing.h"

namespace tessaric {

inline constexpr ItemKind kItemKinds[] = {ItemKind::kItems, ItemKind::kWeapons, ItemKind::kArmors};

// The party's instance variable that holds the kind: "@items", "@weapons", "@armors".
std::string_view VariableOf(ItemKind kind);

inline constexpr std::int32_t kMaxItemCount = 99;

// Why a kind's list cannot be changed.
enum class StockLock {
    kNone,
    kBrokenStructure,  // the save failed the structure check
    kNoVariable,       // the party object has no such instance variable
    kNotHash,          // the variable holds something other than a hash (nil, say)
    kForeignEntry,     // an entry's key or value is not an integer
    kRepeatedKey,      // one key stands twice, which Ruby never writes
};

// One entry as the list shows it: the stored one with its waiting change, or a waiting add.
struct StockEntry {
    // The key and the count; none where the stored value is not an integer.
    std::optional<std::int32_t> id;
    std::optional<std::int32_t> count;
    std::optional<std::int32_t> storedCount;  // the count in the save, for a stored entry
    std::string idText;                       // as stored, for an entry that is not two integers
    std::string countText;                    // likewise
    std::optional<MarshalNode> key;           // the stored entry's key; none for an add
    std::optional<MarshalNode> value;         // the stored entry's value
    std::optional<std::uint32_t> add;         // the waiting add's id
};

struct ItemStock {
    ItemKind kind = ItemKind::kItems;
    StockLock lock = StockLock::kBrokenStructure;
    std::optional<MarshalNode> hash;
    std::vector<StockEntry> entries;  // in the order a save writes them

    bool Editable() const { return lock == StockLock::kNone; }
    const StockEntry* Find(std::int32_t id) const;
};

// The kind's entries as the document holds them now.
ItemStock ReadItemStock(const SaveDocument& document, ItemKind kind);

// The document's structure edits with one more change of the stock (which must be editable and
// read from those edits). Each leaves the edits as they were where nothing changes.
// The entry's count: 0 removes it; an id not listed is added.
StructureEdits SetItemCount(const ItemStock& stock, const StructureEdits& edits, std::int32_t id,
                            std::int32_t count);
StructureEdits RemoveItem(const ItemStock& stock, const StructureEdits& edits, std::int32_t id);
// Every entry below the maximum raised to it; a count above it is kept.
StructureEdits MaxAllItems(const ItemStock& stock, const StructureEdits& edits);
// Every id at the maximum: those not listed are added, each once and in ascending order, those
// listed raised as MaxAllItems raises them.
StructureEdits AddAllItems(const ItemStock& stock, const StructureEdits& edits,
                           std::span<const std::int32_t> ids);

}  // namespace tessaric
