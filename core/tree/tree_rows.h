#pragma once
// The rows of the save's tree over its structure index, read lazily: one top row per dump, a
// row's children read from the index only when they are asked for, a batch at a time, so that a
// large save is shown at once. Or only a search's hits and the rows that lead to them. A view
// (the window's tree model) shows these rows; a listener it gives hears of rows added below a
// row that is shown, before and after they are added.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "marshal/marshal_index.h"
#include "tree/save_tree.h"
#include "tree/value_names.h"

namespace tessaric {

class TreeRows {
  public:
    struct Row {
        TreeEntry entry;
        Row* parent = nullptr;
        int place = 0;         // among its parent's children (or the top rows), from 0
        std::size_t dump = 0;  // of a top row: its dump
        std::vector<std::unique_ptr<Row>> children;

      private:
        friend class TreeRows;
        // Reading the children: the reader and the child it read ahead. A search's ancestor is
        // read already: it holds only the rows that lead to hits.
        bool started = false;
        std::optional<MarshalIndex::ChildReader> reader;
        std::optional<MarshalChild> next;
        std::uint32_t nextPosition = 0;

        Row* AddChild(const TreeEntry& childEntry);
    };

    class Listener {
      public:
        virtual ~Listener() = default;
        // Children [first, last] are about to be added below `parent`, and have been.
        virtual void AddingChildren(const Row& parent, int first, int last) = 0;
        virtual void AddedChildren() = 0;
    };

    explicit TreeRows(Listener* listener = nullptr) : listener_(listener) {}

    // The rows over `index` (which must outlive them) anew: every dump's, nothing read below.
    void ShowAll(const MarshalIndex& index);
    // Only the hits (in the order of the bytes, as tree_search.h finds them) and their
    // ancestors; the hits' own children are read as usual. Returns the ancestors.
    std::vector<Row*> ShowHits(const MarshalIndex& index, const std::vector<TreeHit>& hits);
    // No rows.
    void Clear();

    const std::vector<std::unique_ptr<Row>>& Tops() const { return tops_; }
    // Whether the row has children, the first read ahead to tell; whether more are to be read.
    bool HasChildren(Row& row) const;
    bool CanReadMore(Row& row) const;
    // Reads at most `count` more children of the row.
    void ReadChildren(Row& row, std::size_t count);

    // The row a path of entries names, its ancestors' children read as far as needed; none when
    // there is no such row (or hits are shown: their rows are not all read).
    Row* RowAt(const TreeHit& path);
    // The row's path of entries from its dump's root.
    static TreeHit PathOf(const Row& row);
    // The name the row's dump has: its root's class or type.
    std::string TopName(const Row& top) const;
    // What tells what the row's value means (value_names.h): the entry its parent is held under
    // and the value holding that one.
    static NamePlace PlaceOf(const MarshalIndex& index, const Row& row);

  private:
    void AddTop(std::size_t dump);
    // Prepares reading the row's children; the first is read ahead to tell whether any follow.
    void StartReading(Row& row) const;

    Listener* listener_;
    const MarshalIndex* index_ = nullptr;
    std::vector<std::unique_ptr<Row>> tops_;
    bool hitsOnly_ = false;
};

}  // namespace tessaric
