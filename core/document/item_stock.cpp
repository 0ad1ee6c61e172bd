/*
 * Turns one of the party's hashes into a list of entries, and changes to that list back into
 * structure edits. ReadItemStock finds the hash, lists its stored pairs with their waiting edits,
 * appends the waiting adds and then sets the lock. The four editing functions each copy the edits
 * into a StockEditor, change the copy and move it out, so the caller's edits and the stock stay
 * untouched. They rely on the hash, ids and counts being present, so the stock must be editable
 * and read from the same edits.
 */
#include "document/item_stock.h"

#include <algorithm>

#include "marshal/collection_body.h"
#include "marshal/marshal_format.h"
#include "tree/save_tree.h"

namespace tessaric {
namespace {

// Only a Fixnum counts as an integer here; Marshal keeps it within 31 bits, so the cast loses
// nothing, while a Bignum gives none.
std::optional<std::int32_t> IntegerOf(const MarshalIndex& index, MarshalNode node) {
    if (index.Type(node) != marshal::kFixnum) return std::nullopt;
    return static_cast<std::int32_t>(index.IntegerValue(node));
}

std::optional<std::int32_t> IntegerOf(const StructureValue& value) {
    if (const auto* integer = std::get_if<std::int32_t>(&value)) return *integer;
    return std::nullopt;
}

// The stored entries, each with its waiting change, or the lock the hash's entries give.
void ReadStored(const MarshalIndex& index, const StructureEdits& edits, const CollectionBody& body,
                ItemStock& stock) {
    for (const MarshalChild& pair : body.children) {
        const MarshalNode key = *pair.key;
        // A removal is matched by hash and key node together, since the edits may hold removals
        // from other collections; stock.hash must therefore be set before this runs.
        const bool removed = std::find(edits.removes.begin(), edits.removes.end(),
                                       ElementRemove{*stock.hash, key}) != edits.removes.end();
        if (removed) continue;
        const std::optional<std::int32_t> count = IntegerOf(index, pair.value);
        StockEntry entry{IntegerOf(index, key),
                         count,
                         count,
                         ShownValueOf(index, key).text,
                         ShownValueOf(index, pair.value).text,
                         key,
                         pair.value,
                         std::nullopt};
        // storedCount keeps the save's number while count and its text take the waiting edit:
        // stored 5 with an edit to 8 gives storedCount 5 and count 8.
        for (const ValueEdit& edit : edits.values) {
            if (edit.node == pair.value) {
                entry.count = IntegerOf(edit.value);
                entry.countText = StructureValueText(edit.value);
            }
        }
        stock.entries.push_back(std::move(entry));
    }
}

StockEntry EntryOf(const ElementAdd& add) {
    return {IntegerOf(*add.key),
            IntegerOf(add.value),
            std::nullopt,
            StructureValueText(*add.key),
            StructureValueText(add.value),
            std::nullopt,
            std::nullopt,
            add.id};
}

// A repeated key outranks a foreign entry. Ids are gathered only from entries with two integers,
// then sorted so that equal ones meet: 7, 3, 7 becomes 3, 7, 7 and gives kRepeatedKey.
StockLock LockOf(const std::vector<StockEntry>& entries) {
    std::vector<std::int32_t> ids;
    ids.reserve(entries.size());
    bool foreign = false;
    for (const StockEntry& entry : entries) {
        if (entry.id && entry.count) {
            ids.push_back(*entry.id);
        } else {
            foreign = true;
        }
    }
    // sorted, not hashed: no node of its own for each id
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) return StockLock::kRepeatedKey;
    return foreign ? StockLock::kForeignEntry : StockLock::kNone;
}

// Writes the items page's changes into one copy of the edits.
class StockEditor {
  public:
    StockEditor(const ItemStock& stock, const StructureEdits& edits)
        : stock_(stock), edits_(edits), nextAdd_(NextAddId(edits)) {}

    void SetCount(const StockEntry& entry, std::int32_t count) {
        if (count == 0) return Remove(entry);
        // A waiting add has no node in the save yet, so its own value is overwritten instead of a
        // value edit being made.
        if (entry.add) {
            AddOf(*entry.add)->value = count;
            return;
        }
        // The old edit goes first, so a value node keeps at most one, and setting the stored count
        // again leaves none: stored 5, waiting 8, set to 5 ends with no edit.
        DropValueEdit(*entry.value);
        if (count == entry.storedCount) return;
        // filled in place: GCC takes a moved variant's string for uninitialised
        ValueEdit& edit = edits_.values.emplace_back();
        edit.node = *entry.value;
        edit.value = count;
    }

    // Each id added with the count, in order: the adds are made at once as copies of one (far
    // cheaper than filling each after value-initialising it), then each given its id and key.
    void Add(std::span<const std::int32_t> ids, std::int32_t count) {
        if (count == 0) return;
        ElementAdd entry;
        entry.collection = *stock_.hash;
        // The 0 is a placeholder that makes the key hold an int32, which the get_if below needs in
        // order to find it.
        entry.key = 0;
        entry.value = count;
        // Taken before the insert, so the new adds stand at first, first + 1 and so on, behind
        // those already waiting.
        const std::size_t first = edits_.adds.size();
        edits_.adds.insert(edits_.adds.end(), ids.size(), entry);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            ElementAdd& add = edits_.adds[first + i];
            add.id = nextAdd_++;
            *std::get_if<std::int32_t>(&*add.key) = ids[i];
        }
    }

    // Taking back a waiting add just erases it, as the save holds nothing to remove. A stored
    // entry's value edit is dropped along with it, so no edit is left for a node that goes away.
    void Remove(const StockEntry& entry) {
        if (entry.add) {
            std::erase_if(edits_.adds, [&](const ElementAdd& add) { return add.id == *entry.add; });
            return;
        }
        DropValueEdit(*entry.value);
        edits_.removes.push_back({*stock_.hash, *entry.key});
    }

    // Below the maximum: raised to it.
    void Raise(const StockEntry& entry) {
        if (*entry.count < kMaxItemCount) SetCount(entry, kMaxItemCount);
    }

    StructureEdits&& Result() { return std::move(edits_); }

  private:
    ElementAdd* AddOf(std::uint32_t id) {
        const auto add = std::find_if(edits_.adds.begin(), edits_.adds.end(),
                                      [id](const ElementAdd& a) { return a.id == id; });
        return add == edits_.adds.end() ? nullptr : &*add;
    }
    void DropValueEdit(MarshalNode value) {
        std::erase_if(edits_.values, [value](const ValueEdit& edit) { return edit.node == value; });
    }
    const ItemStock& stock_;
    StructureEdits edits_;
    std::uint32_t nextAdd_;
};

}  // namespace

std::string_view VariableOf(ItemKind kind) {
    switch (kind) {
        case ItemKind::kItems:
            return "@items";
        case ItemKind::kWeapons:
            return "@weapons";
        case ItemKind::kArmors:
            break;
    }
    return "@armors";
}

const StockEntry* ItemStock::Find(std::int32_t id) const {
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [id](const StockEntry& e) { return e.id == id; });
    return entry == entries.end() ? nullptr : &*entry;
}

ItemStock ReadItemStock(const SaveDocument& document, ItemKind kind) {
    // The lock starts as kBrokenStructure, which is what a save without an index returns with;
    // each later exit sets its own.
    ItemStock stock{kind, StockLock::kBrokenStructure, std::nullopt, {}};
    if (!document.index) return stock;
    const MarshalIndex& index = *document.index;
    const std::optional<MarshalNode> hash = document.fields->StockHash(kind);
    if (!hash) {
        stock.lock = StockLock::kNoVariable;
        return stock;
    }
    const std::uint8_t type = index.Type(*hash);
    const std::optional<CollectionBody> body =
        type == marshal::kHash || type == marshal::kHashWithDefault ? BodyOf(index, *hash)
                                                                    : std::nullopt;
    if (!body) {
        stock.lock = StockLock::kNotHash;
        return stock;
    }
    stock.hash = *hash;
    ReadStored(index, document.structureEdits, *body, stock);
    // The edits hold adds for the whole save, so only keyed ones meant for this hash are taken,
    // after the stored entries.
    for (const ElementAdd& add : document.structureEdits.adds) {
        if (add.collection == *hash && add.key) stock.entries.push_back(EntryOf(add));
    }
    stock.lock = LockOf(stock.entries);
    return stock;
}

StructureEdits SetItemCount(const ItemStock& stock, const StructureEdits& edits, std::int32_t id,
                            std::int32_t count) {
    StockEditor editor(stock, edits);
    if (const StockEntry* entry = stock.Find(id)) {
        editor.SetCount(*entry, count);
    } else {
        editor.Add({&id, 1}, count);
    }
    return editor.Result();
}

StructureEdits RemoveItem(const ItemStock& stock, const StructureEdits& edits, std::int32_t id) {
    StockEditor editor(stock, edits);
    if (const StockEntry* entry = stock.Find(id)) editor.Remove(*entry);
    return editor.Result();
}

StructureEdits MaxAllItems(const ItemStock& stock, const StructureEdits& edits) {
    StockEditor editor(stock, edits);
    for (const StockEntry& entry : stock.entries) editor.Raise(entry);
    return editor.Result();
}

StructureEdits AddAllItems(const ItemStock& stock, const StructureEdits& edits,
                           std::span<const std::int32_t> ids) {
    StockEditor editor(stock, edits);
    std::vector<std::int32_t> listed;
    listed.reserve(stock.entries.size());
    for (const StockEntry& entry : stock.entries) {
        editor.Raise(entry);
        // An editable stock has an id for each entry. Waiting adds are listed too, so they are not
        // added twice.
        listed.push_back(*entry.id);
    }
    std::sort(listed.begin(), listed.end());
    // the ids in ascending order (the known ones come so), walked beside the listed ones
    std::vector<std::int32_t> sorted;
    if (!std::is_sorted(ids.begin(), ids.end())) {
        sorted.assign(ids.begin(), ids.end());
        std::sort(sorted.begin(), sorted.end());
        // The span now points into sorted, which is why that vector is declared outside this
        // block.
        ids = sorted;
    }
    std::vector<std::int32_t> missing;
    missing.reserve(ids.size());
    auto stored = listed.begin();
    // With 2 and 5 listed, the ids 1, 2, 2, 3, 3 leave 1 and 3 missing: stored stays on 2 for both
    // 2s, moves to 5 at the first 3, and the second 3 equals the last missing id.
    for (const std::int32_t id : ids) {
        if (!missing.empty() && missing.back() == id) continue;
        while (stored != listed.end() && *stored < id) ++stored;
        if (stored == listed.end() || *stored != id) missing.push_back(id);
    }
    editor.Add(missing, kMaxItemCount);
    return editor.Result();
}

}  // namespace tessaric
