#include "save_tree_model.h"

#include <algorithm>

#include "document/json_export.h"
#include "document/tree_paths.h"
#include "document/value_names.h"
#include "document_holder.h"

namespace tessaric {
namespace {

// Children read per request of the view: a screenful and more, never a whole large array.
constexpr std::size_t kBatch = 256;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A text and, after a space, the game's name for it when there is one.
QString WithName(const std::string& text, const std::string& name) {
    return name.empty() ? Text(text) : Text(text + " " + name);
}

QString KindText(ValueKind kind) {
    switch (kind) {
        case ValueKind::kInteger:
            return QStringLiteral("整数");
        case ValueKind::kFloat:
            return QStringLiteral("浮点数");
        case ValueKind::kString:
            return QStringLiteral("字符串");
        case ValueKind::kSymbol:
            return QStringLiteral("符号");
        case ValueKind::kArray:
            return QStringLiteral("数组");
        case ValueKind::kHash:
            return QStringLiteral("哈希");
        case ValueKind::kObject:
            return QStringLiteral("对象");
        case ValueKind::kStruct:
            return QStringLiteral("结构体");
        case ValueKind::kLink:
            return QStringLiteral("链接");
        case ValueKind::kUserData:
            return QStringLiteral("自定义数据");
        case ValueKind::kRegexp:
            return QStringLiteral("正则表达式");
        case ValueKind::kClass:
            return QStringLiteral("类");
        case ValueKind::kModule:
            return QStringLiteral("模块");
        case ValueKind::kTrue:
            return QStringLiteral("真");
        case ValueKind::kFalse:
            return QStringLiteral("假");
        case ValueKind::kNil:
            return QStringLiteral("空");
    }
    return {};
}

}  // namespace

struct SaveTreeModel::Item {
    TreeEntry entry;
    Item* parent = nullptr;
    int row = 0;
    std::size_t dump = 0;  // of a top row: its dump
    std::string topName;   // a dump's name; empty below the top
    std::vector<std::unique_ptr<Item>> children;
    // Reading the children: the reader and the child it read ahead. A search's ancestor is
    // read already: it holds only the rows that lead to hits.
    bool started = false;
    std::optional<MarshalIndex::ChildReader> reader;
    std::optional<MarshalChild> next;
    std::uint32_t nextPosition = 0;

    Item* AddChild(const TreeEntry& childEntry) {
        auto child = std::make_unique<Item>();
        child->entry = childEntry;
        child->parent = this;
        child->row = static_cast<int>(children.size());
        children.push_back(std::move(child));
        return children.back().get();
    }
};

SaveTreeModel::SaveTreeModel(DocumentHolder& holder, QObject* parent)
    : QAbstractItemModel(parent), holder_(holder), document_(holder.document()) {}

SaveTreeModel::~SaveTreeModel() = default;

const MarshalIndex* SaveTreeModel::Index() const {
    return document_.index ? &*document_.index : nullptr;
}

void SaveTreeModel::ShowAll() {
    beginResetModel();
    tops_.clear();
    searching_ = false;
    if (const MarshalIndex* index = Index()) {
        for (std::size_t dump = 0; dump < index->Dumps().size(); ++dump) AddTop(dump);
    }
    endResetModel();
}

void SaveTreeModel::AddTop(std::size_t dump) {
    auto top = std::make_unique<Item>();
    top->entry.value = Index()->Dumps()[dump].Root();
    top->dump = dump;
    top->row = static_cast<int>(tops_.size());
    top->topName = DumpName(*Index(), Index()->Dumps()[dump]);
    tops_.push_back(std::move(top));
}

QModelIndexList SaveTreeModel::ShowHits(const std::vector<TreeHit>& hits) {
    if (Index() == nullptr) {
        ShowAll();
        return {};
    }
    beginResetModel();
    tops_.clear();
    searching_ = true;
    std::vector<Item*> ancestors;
    for (const TreeHit& hit : hits) {
        // hits come in the order of the bytes, so a hit's ancestors are the last rows added
        if (tops_.empty() || tops_.back()->dump != hit.dump) AddTop(hit.dump);
        Item* item = tops_.back().get();
        for (const TreeEntry& entry : hit.path) {
            if (!item->started) {
                item->started = true;  // it shows only the rows that lead to hits
                ancestors.push_back(item);
            }
            if (item->children.empty() || item->children.back()->entry.value != entry.value) {
                item->AddChild(entry);
            }
            item = item->children.back().get();
        }
    }
    endResetModel();
    QModelIndexList expanded;
    for (Item* item : ancestors) expanded.push_back(IndexOfItem(item));
    return expanded;
}

std::optional<MarshalNode> SaveTreeModel::LinkTarget(const QModelIndex& index) const {
    const MarshalIndex* marshal = Index();
    const Item* item = ItemOf(index);
    if (marshal == nullptr || item == nullptr) return std::nullopt;
    return marshal->LinkTarget(item->entry.value);
}

QModelIndex SaveTreeModel::IndexOf(MarshalNode node) {
    const MarshalIndex* index = Index();
    if (index == nullptr) return {};
    const std::optional<TreeHit> path = PathTo(*index, node);
    return path ? IndexOfRow(*path) : QModelIndex();
}

QModelIndex SaveTreeModel::IndexOfRow(const TreeHit& row) {
    if (Index() == nullptr || searching_ || row.dump >= tops_.size()) return {};
    Item* item = tops_[row.dump].get();
    for (const TreeEntry& entry : row.path) {
        StartReading(*item);
        if (item->children.size() <= entry.position) {
            ReadChildren(*item, entry.position + 1 - item->children.size());
        }
        if (item->children.size() <= entry.position) return {};
        item = item->children[entry.position].get();
    }
    return IndexOfItem(item);
}

std::optional<TreeHit> SaveTreeModel::RowOf(const QModelIndex& index) const {
    const Item* item = ItemOf(index);
    if (Index() == nullptr || item == nullptr) return std::nullopt;
    TreeHit row;
    for (; item->parent != nullptr; item = item->parent) row.path.push_back(item->entry);
    std::reverse(row.path.begin(), row.path.end());
    row.dump = item->dump;
    return row;
}

QString SaveTreeModel::PathOf(const QModelIndex& index) const {
    const std::optional<TreeHit> row = RowOf(index);
    return row ? Text(PathText(*Index(), *row)) : QString();
}

QString SaveTreeModel::WholeValueText(const QModelIndex& index) const {
    const Item* item = ItemOf(index);
    if (Index() == nullptr || item == nullptr) return {};
    const MarshalNode node = item->entry.value;
    if (EditOf(node) == nullptr && KindOf(*Index(), node) == ValueKind::kString) {
        return Text(EscapedText(Index()->Payload(node)));
    }
    return EditableText(node);
}

bool SaveTreeModel::ExportJson(const QModelIndex& index, const JsonSink& sink) const {
    const Item* item = ItemOf(index);
    return Index() != nullptr && item != nullptr &&
           WriteValueJson(*Index(), item->entry.value, sink);
}

SaveTreeModel::Item* SaveTreeModel::ItemOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Item*>(index.internalPointer()) : nullptr;
}

QModelIndex SaveTreeModel::IndexOfItem(Item* item) const { return createIndex(item->row, 0, item); }

void SaveTreeModel::StartReading(Item& item) const {
    if (item.started) return;
    item.started = true;
    item.reader = Index()->Children(item.entry.value);
    item.next = item.reader->Next();
}

void SaveTreeModel::ReadChildren(Item& item, std::size_t count) {
    std::vector<TreeEntry> read;
    while (item.next && read.size() < count) {
        read.push_back({item.next->key, item.next->value, item.nextPosition++});
        item.next = item.reader->Next();
    }
    if (read.empty()) return;
    const int first = static_cast<int>(item.children.size());
    beginInsertRows(IndexOfItem(&item), first, first + static_cast<int>(read.size()) - 1);
    for (const TreeEntry& entry : read) item.AddChild(entry);
    endInsertRows();
}

const ValueEdit* SaveTreeModel::EditOf(MarshalNode node) const {
    for (const ValueEdit& edit : document_.structureEdits) {
        if (edit.node == node) return &edit;
    }
    return nullptr;
}

QModelIndex SaveTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= kColumnCount) return {};
    if (!parent.isValid()) {
        if (static_cast<std::size_t>(row) >= tops_.size()) return {};
        return createIndex(row, column, tops_[static_cast<std::size_t>(row)].get());
    }
    const Item* item = ItemOf(parent);
    if (static_cast<std::size_t>(row) >= item->children.size()) return {};
    return createIndex(row, column, item->children[static_cast<std::size_t>(row)].get());
}

QModelIndex SaveTreeModel::parent(const QModelIndex& child) const {
    const Item* item = ItemOf(child);
    if (item == nullptr || item->parent == nullptr) return {};
    return IndexOfItem(item->parent);
}

int SaveTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(tops_.size());
    if (parent.column() != 0) return 0;
    return static_cast<int>(ItemOf(parent)->children.size());
}

int SaveTreeModel::columnCount(const QModelIndex&) const { return kColumnCount; }

bool SaveTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return !tops_.empty();
    if (parent.column() != 0) return false;
    Item* item = ItemOf(parent);
    StartReading(*item);
    return !item->children.empty() || item->next.has_value();
}

bool SaveTreeModel::canFetchMore(const QModelIndex& parent) const {
    if (!parent.isValid()) return false;
    Item* item = ItemOf(parent);
    StartReading(*item);
    return item->next.has_value();
}

void SaveTreeModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) return;
    Item* item = ItemOf(parent);
    StartReading(*item);
    ReadChildren(*item, kBatch);
}

QVariant SaveTreeModel::data(const QModelIndex& index, int role) const {
    const MarshalIndex* marshal = Index();
    const Item* item = ItemOf(index);
    if (marshal == nullptr || item == nullptr) return {};
    const MarshalNode node = item->entry.value;
    if (role == Qt::ToolTipRole) {
        if (index.column() != kValue || KindOf(*marshal, node) != ValueKind::kString ||
            marshal->Payload(node).size() <= kLongestEditedString) {
            return {};
        }
        return QStringLiteral("超过 %1 MiB 的字符串只能查看，不能在此修改")
            .arg(kLongestEditedString >> 20);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // the instance variable the parent is held under tells what its elements and keys are
    const bool top = item->parent == nullptr;
    const std::string holder =
        !top && item->parent->entry.key ? EntryName(*marshal, item->parent->entry) : std::string();
    switch (index.column()) {
        case kName:
            if (top) return Text(item->topName);
            return WithName(EntryName(*marshal, item->entry),
                            KeyGameName(*marshal, item->entry, holder));
        case kValue:
            if (role == Qt::EditRole) return EditableText(node);
            if (const ValueEdit* edit = EditOf(node)) {
                const std::string text = EditText(*edit);
                return Text(ShownText(AsBytes(text)));
            }
            return WithName(ValueText(*marshal, node),
                            ValueGameName(*marshal, item->entry, holder));
        default:
            return KindText(KindOf(*marshal, node));
    }
}

QString SaveTreeModel::EditableText(MarshalNode node) const {
    if (const ValueEdit* edit = EditOf(node)) return Text(EditText(*edit));
    const MarshalIndex& marshal = *Index();
    if (KindOf(marshal, node) == ValueKind::kString && IsEditable(marshal, node)) {
        const ByteView payload = marshal.Payload(node);
        return QString::fromUtf8(reinterpret_cast<const char*>(payload.data()),
                                 static_cast<qsizetype>(payload.size()));
    }
    return Text(ValueText(marshal, node));
}

QVariant SaveTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case kName:
            return QStringLiteral("名称");
        case kValue:
            return QStringLiteral("值");
        default:
            return QStringLiteral("类型");
    }
}

Qt::ItemFlags SaveTreeModel::flags(const QModelIndex& index) const {
    const Item* item = ItemOf(index);
    if (item == nullptr) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kValue && IsEditable(*Index(), item->entry.value)) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool SaveTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    // an editor left without a change takes nothing back
    if (value.toString() == EditableText(ItemOf(index)->entry.value)) return true;
    const MarshalNode node = ItemOf(index)->entry.value;
    ParsedEdit parsed = ParseEdit(*Index(), node, value.toString().toStdString());
    if (!parsed.edit) {
        emit EditRefused(Text(parsed.refusal));
        return false;
    }
    holder_.Edit(EditPage::kStructure, QStringLiteral("修改存档结构"),
                 [node, edit = std::move(*parsed.edit)](SaveDocument& document) {
                     std::vector<ValueEdit>& edits = document.structureEdits;
                     std::erase_if(edits, [node](const ValueEdit& e) { return e.node == node; });
                     edits.push_back(edit);
                 });
    emit dataChanged(index, index);
    return true;
}

}  // namespace tessaric
