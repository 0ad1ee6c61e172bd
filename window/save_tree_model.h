#pragma once
// The open save's tree (tree_rows.h) as a Qt item model: the rows' texts in columns 名称, 值,
// 类型, the game's names beside ids. A search shows its hits with their ancestors. Integers,
// floats, strings and booleans are edited in place, elements and entries added to arrays and
// hashes and removed from them (add_rules.h): each is an edit of the document at once, after
// which the tree is shown anew.

#include <QAbstractItemModel>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/save_document.h"
#include "gamedata/game_names.h"
#include "tree/json_export.h"
#include "tree/save_tree.h"
#include "tree/tree_rows.h"

namespace tessaric {

class DocumentHolder;

class SaveTreeModel : public QAbstractItemModel, private TreeRows::Listener {
    Q_OBJECT
  public:
    enum Column { kName, kValue, kType, kColumnCount };

    explicit SaveTreeModel(DocumentHolder& holder, QObject* parent = nullptr);
    ~SaveTreeModel() override;

    // The document's dumps, nothing read below them; empty for a save without an index.
    void ShowAll();
    // Only a search's hits (tree_search.h) and their ancestors; the hits' own children are read
    // as usual. Returns the ancestors, to be expanded.
    QModelIndexList ShowHits(const std::vector<TreeHit>& hits);
    bool Searching() const { return searching_; }
    // The game's names shown beside ids from now on (none: the fixed tables alone).
    void SetGameNames(std::shared_ptr<const GameNames> names);

    // The target of the link a row shows, if it shows one.
    std::optional<MarshalNode> LinkTarget(const QModelIndex& index) const;
    // The row of a node, or of a path of entries, its ancestors' children read as far as
    // needed; invalid when there is no such row (or a search is shown).
    QModelIndex IndexOf(MarshalNode node);
    QModelIndex IndexOfRow(const TreeHit& row);
    // A row's path of entries, and as the user reads it (tree_paths.h).
    std::optional<TreeHit> RowOf(const QModelIndex& index) const;
    QString PathOf(const QModelIndex& index) const;
    // A row's value with nothing left out: a string's every character.
    QString WholeValueText(const QModelIndex& index) const;
    // A row's value and everything below it as JSON (json_export.h); false when nothing or not
    // all of it was written.
    bool ExportJson(const QModelIndex& index, const JsonSink& sink) const;

    // Where a value is added: in front of the row, an array's element (beside the row for a
    // hash's entry: a hash's entries are added at its end); or at the end of the array or hash
    // the row shows.
    enum class Placement { kBeside, kInside };
    // Whether a value can be added there, or the row's element or entry removed.
    bool CanAdd(const QModelIndex& index, Placement placement) const;
    bool CanRemove(const QModelIndex& index) const;
    // Adds a value (with a free key of the type the hash's keys have, for a hash). Returns the
    // new row's value cell in the tree shown anew, or an invalid index when refused (EditRefused
    // tells why) or while a search is shown.
    QModelIndex AddValue(const QModelIndex& at, Placement placement, const StructureValue& value);
    // A value of the type the row holds, or of its collection's elements, for the key Insert.
    StructureValue LikeValue(const QModelIndex& at) const;
    // Removes an element or entry. False when refused.
    bool Remove(const QModelIndex& index);
    // Whether the row shows a hash.
    bool IsHash(const QModelIndex& index) const;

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
    using Row = TreeRows::Row;

    const MarshalIndex* Index() const;
    Row* RowOfIndex(const QModelIndex& index) const;
    QModelIndex IndexOfItem(const Row* row) const;
    void AddingChildren(const Row& parent, int first, int last) override;
    void AddedChildren() override;
    // The whole text an editor of the value starts with: a string's every character; the value
    // column's text otherwise.
    QString EditableText(MarshalNode node) const;
    // A value as the value column shows it: a link as "→ " and its target's path (found once
    // per target while the rows stand).
    QString ValueColumnText(MarshalNode node) const;
    // The collection an element row belongs to, when its elements can be added and removed.
    Row* ResizableParent(const Row& row) const;
    // The edits written into the document as one edit made at `path`; a refusal is told.
    void Apply(const QString& text, const QString& path, const StructureEdits& edits);

    DocumentHolder& holder_;
    // the holder's document, which stays in place from load to load
    const SaveDocument& document_;
    TreeRows rows_{this};
    // Counts the times the rows were made anew: rows of an earlier count name old values.
    std::uint32_t shown_ = 0;
    bool searching_ = false;
    std::shared_ptr<const GameNames> names_;
    mutable std::unordered_map<std::uint32_t, QString> linkTexts_;
};

}  // namespace tessaric
