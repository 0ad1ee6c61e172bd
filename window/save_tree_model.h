#pragma once
// The open save as a tree model over its structure index: one top row per dump, a row's children
// read from the index only when the view asks for them, a batch at a time, so a large save opens
// at once. Columns: 名称, 值, 类型. A search shows the rows whose name or value contains the text,
// with their ancestors. Integers, floats, strings and booleans are edited in place, elements and
// entries added to arrays and hashes and removed from them: each edit goes to the document's
// structure edits, and the tree shows it until the save (an added row in its place, a removed
// one struck through).

#include <QAbstractItemModel>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/save_document.h"
#include "document/save_tree.h"

namespace tessaric {

class SaveTreeModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    enum Column { kName, kValue, kType, kColumnCount };

    explicit SaveTreeModel(SaveDocument& document, QObject* parent = nullptr);
    ~SaveTreeModel() override;

    // The document's dumps, nothing read below them; empty for a save without an index.
    void ShowAll();
    // Only the search's hits and their ancestors; the hits' own children are read as usual.
    // Returns the ancestors, to be expanded. An empty text shows everything.
    QModelIndexList ShowSearch(const QString& text);
    bool Searching() const { return searching_; }

    // The target of the link a row shows, if it shows one.
    std::optional<MarshalNode> LinkTarget(const QModelIndex& index) const;
    // The row of a node, its ancestors' children read as far as needed; invalid when the node
    // has no row (or a search is shown).
    QModelIndex IndexOf(MarshalNode node);

    // Where a value is added: in front of the row, an array's element (beside the row for a
    // hash's entry: a hash's entries are added at its end); or at the end of the array or hash
    // the row shows.
    enum class Placement { kBeside, kInside };
    // Whether a value can be added there, or the row's element or entry removed (a search shows
    // neither).
    bool CanAdd(const QModelIndex& index, Placement placement) const;
    bool CanRemove(const QModelIndex& index) const;
    // Adds a value (with a free key of the type the hash's keys have, for a hash). Returns the
    // new row's value cell, or an invalid index when refused (EditRefused tells why).
    QModelIndex AddValue(const QModelIndex& at, Placement placement, const StructureValue& value);
    // A value of the type the row holds, or of its collection's elements, for the key Insert.
    StructureValue LikeValue(const QModelIndex& at) const;
    // Removes an element or entry, or takes back its removal or its add. False when refused.
    bool Remove(const QModelIndex& index);
    // Whether the row's element or entry waits to be removed.
    bool IsRemoved(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  signals:
    // A typed value that cannot be written, and why.
    void EditRefused(const QString& reason);

  private:
    struct Item;

    const MarshalIndex* Index() const;
    Item* ItemOf(const QModelIndex& index) const;
    QModelIndex IndexOfItem(Item* item) const;
    // Prepares reading the item's children; the first is read ahead to tell whether any follow.
    void StartReading(Item& item) const;
    void ReadChildren(Item& item, std::size_t count);
    const ValueEdit* EditOf(MarshalNode node) const;
    ElementAdd* AddOf(const Item& item) const;
    // The collection an element row belongs to, when its elements can be added and removed.
    Item* ResizableParent(const Item& item) const;
    void InsertRow(Item& parent, int row, std::unique_ptr<Item> child);
    void RemoveRows(Item& parent, int first, int count);
    // Drops the edits waiting inside a removed value and the rows read below it.
    void DropEditsInside(Item& item);

    SaveDocument& document_;
    std::vector<std::unique_ptr<Item>> tops_;
    std::uint32_t nextAdd_ = 1;
    bool searching_ = false;
};

}  // namespace tessaric
