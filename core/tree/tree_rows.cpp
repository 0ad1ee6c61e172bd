/*
 * Keeps a tree of rows that grows as rows are opened. ShowAll and ShowHits both start over through
 * Clear and set the index, so one of them has to run before rows are read or named. StartReading
 * opens a row's reader and holds one child ahead, which lets HasChildren and CanReadMore answer
 * without adding rows; ReadChildren then turns the waiting child and its followers into rows.
 * RowAt drives the same reading down a path, and PathOf climbs back up the parents.
 */
#include "tree/tree_rows.h"

#include <algorithm>

namespace tessaric {

// The place is taken before the push, so it equals the child's index in `children`. The returned
// pointer stays good when the vector grows, as each row is held on the heap.
TreeRows::Row* TreeRows::Row::AddChild(const TreeEntry& childEntry) {
    auto child = std::make_unique<Row>();
    child->entry = childEntry;
    child->parent = this;
    child->place = static_cast<int>(children.size());
    children.push_back(std::move(child));
    return children.back().get();
}

// Destroys the rows, so Row pointers handed out earlier dangle afterwards; the listener is not
// told.
void TreeRows::Clear() {
    tops_.clear();
    index_ = nullptr;
    hitsOnly_ = false;
}

void TreeRows::ShowAll(const MarshalIndex& index) {
    Clear();
    index_ = &index;
    for (std::size_t dump = 0; dump < index.Dumps().size(); ++dump) AddTop(dump);
}

// The place can differ from the dump: hits in dumps 0 and 2 alone give places 0 and 1.
void TreeRows::AddTop(std::size_t dump) {
    auto top = std::make_unique<Row>();
    top->entry.value = index_->Dumps()[dump].Root();
    top->dump = dump;
    top->place = static_cast<int>(tops_.size());
    tops_.push_back(std::move(top));
}

std::vector<TreeRows::Row*> TreeRows::ShowHits(const MarshalIndex& index,
                                               const std::vector<TreeHit>& hits) {
    Clear();
    index_ = &index;
    hitsOnly_ = true;
    std::vector<Row*> ancestors;
    for (const TreeHit& hit : hits) {
        // hits come in the order of the bytes, so a hit's ancestors are the last rows added
        if (tops_.empty() || tops_.back()->dump != hit.dump) AddTop(hit.dump);
        Row* row = tops_.back().get();
        for (const TreeEntry& entry : hit.path) {
            if (!row->started) {
                row->started = true;  // it shows only the rows that lead to hits
                ancestors.push_back(row);
            }
            // Comparing with the last child is enough to merge shared ancestors: paths a, b and a,
            // c give one row a with children b and c.
            if (row->children.empty() || row->children.back()->entry.value != entry.value) {
                row->AddChild(entry);
            }
            row = row->children.back().get();
        }
    }
    return ancestors;
}

void TreeRows::StartReading(Row& row) const {
    if (row.started) return;
    row.started = true;
    row.reader = index_->Children(row.entry.value);
    row.next = row.reader->Next();
}

bool TreeRows::HasChildren(Row& row) const {
    StartReading(row);
    return !row.children.empty() || row.next.has_value();
}

bool TreeRows::CanReadMore(Row& row) const {
    StartReading(row);
    return row.next.has_value();
}

void TreeRows::ReadChildren(Row& row, std::size_t count) {
    StartReading(row);
    std::vector<TreeEntry> read;
    // Collected before any row is added, since the listener must hear the exact range first. With
    // 50 children present, 8 left and a count of 20, it hears 50 to 57.
    while (row.next && read.size() < count) {
        read.push_back({row.next->key, row.next->value, row.nextPosition++});
        row.next = row.reader->Next();
    }
    if (read.empty()) return;
    const int first = static_cast<int>(row.children.size());
    if (listener_ != nullptr) {
        listener_->AddingChildren(row, first, first + static_cast<int>(read.size()) - 1);
    }
    for (const TreeEntry& entry : read) row.AddChild(entry);
    if (listener_ != nullptr) listener_->AddedChildren();
}

TreeRows::Row* TreeRows::RowAt(const TreeHit& path) {
    if (index_ == nullptr || hitsOnly_ || path.dump >= tops_.size()) return nullptr;
    Row* row = tops_[path.dump].get();
    for (const TreeEntry& entry : path.path) {
        StartReading(*row);
        if (row->nextPosition <= entry.position) {
            // With 10 children read and position 25 wanted, this asks for 16 more, positions 10 to
            // 25. A shorter list is caught by the size check below.
            ReadChildren(*row, entry.position + 1 - row->nextPosition);
        }
        if (entry.position >= row->children.size()) return nullptr;
        Row* child = row->children[entry.position].get();
        // A path made over other content may fit by position alone; a differing value means it
        // names no row here.
        if (child->entry.value != entry.value) return nullptr;
        row = child;
    }
    return row;
}

TreeHit TreeRows::PathOf(const Row& row) {
    TreeHit path;
    const Row* at = &row;
    for (; at->parent != nullptr; at = at->parent) path.path.push_back(at->entry);
    std::reverse(path.path.begin(), path.path.end());
    path.dump = at->dump;
    return path;
}

std::string TreeRows::TopName(const Row& top) const {
    // Needs a top row: `dump` stays 0 in the rows below, which would give the first dump's name.
    return DumpName(*index_, index_->Dumps()[top.dump]);
}

NamePlace TreeRows::PlaceOf(const MarshalIndex& index, const Row& row) {
    // the instance variable the parent is held under tells what its elements and keys are
    if (row.parent == nullptr || row.parent->parent == nullptr) return {};
    return tessaric::PlaceOf(index, row.parent->entry, row.parent->parent->entry.value);
}

}  // namespace tessaric
