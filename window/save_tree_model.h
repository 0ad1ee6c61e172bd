#pragma once
// The open save as a tree model over its structure index: one top row per dump, a row's children
// read from the index only when the view asks for them, a batch at a time, so a large save opens
// at once. Columns: 名称, 值, 类型. A search shows the rows whose name or value contains the text,
// with their ancestors. Integers, strings and booleans are edited in place: the edit goes to the
// document's structure edits, and the value column shows it until the save.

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

    SaveDocument& document_;
    std::vector<std::unique_ptr<Item>> tops_;
    bool searching_ = false;
};

}  // namespace tessaric
