#include "window/save_tree_model.h"

namespace tessaric {
namespace {

// Children read per request of the view: a screenful and more, never a whole large array.
constexpr std::size_t kBatch = 256;
// A search shows at most this many hits.
constexpr std::size_t kMaxHits = 2000;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

struct SaveTreeModel::Item {
    TreeEntry entry;
    Item* parent = nullptr;
    int row = 0;
    std::string topName;  // a dump's name; empty below the top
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

SaveTreeModel::SaveTreeModel(SaveDocument& document, QObject* parent)
    : QAbstractItemModel(parent), document_(document) {}

SaveTreeModel::~SaveTreeModel() = default;

const MarshalIndex* SaveTreeModel::Index() const {
    return document_.index ? &*document_.index : nullptr;
}

void SaveTreeModel::ShowAll() {
    beginResetModel();
    tops_.clear();
    searching_ = false;
    if (const MarshalIndex* index = Index()) {
        for (const MarshalIndex::Dump& dump : index->Dumps()) {
            auto top = std::make_unique<Item>();
            top->entry.value = dump.Root();
            top->row = static_cast<int>(tops_.size());
            top->topName = DumpName(*index, dump);
            tops_.push_back(std::move(top));
        }
    }
    endResetModel();
}

QModelIndexList SaveTreeModel::ShowSearch(const QString& text) {
    const MarshalIndex* index = Index();
    if (text.isEmpty() || index == nullptr) {
        ShowAll();
        return {};
    }
    beginResetModel();
    tops_.clear();
    searching_ = true;
    std::vector<Item*> ancestors;
    const std::vector<TreeHit> hits = SearchTree(*index, text.toStdString(), kMaxHits);
    for (const TreeHit& hit : hits) {
        // hits come in the order of the bytes, so a hit's ancestors are the last rows added
        const MarshalIndex::Dump& dump = index->Dumps()[hit.dump];
        if (tops_.empty() || tops_.back()->entry.value != dump.Root()) {
            auto top = std::make_unique<Item>();
            top->entry.value = dump.Root();
            top->row = static_cast<int>(tops_.size());
            top->topName = DumpName(*index, dump);
            tops_.push_back(std::move(top));
        }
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
    if (index == nullptr || searching_) return {};
    const std::optional<TreeHit> path = PathTo(*index, node);
    if (!path || path->dump >= tops_.size()) return {};
    Item* item = tops_[path->dump].get();
    for (const TreeEntry& entry : path->path) {
        StartReading(*item);
        if (item->children.size() <= entry.position) {
            ReadChildren(*item, entry.position + 1 - item->children.size());
        }
        if (item->children.size() <= entry.position) return {};
        item = item->children[entry.position].get();
    }
    return IndexOfItem(item);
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
    for (const ValueEdit& edit : document_.structureEdits.values) {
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
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const MarshalNode node = item->entry.value;
    switch (index.column()) {
        case kName:
            return Text(item->parent == nullptr ? item->topName : EntryName(*marshal, item->entry));
        case kValue:
            if (const ValueEdit* edit = EditOf(node)) return Text(EditText(*edit));
            return Text(ValueText(*marshal, node));
        default:
            return Text(TypeText(*marshal, node));
    }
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
    const MarshalNode node = ItemOf(index)->entry.value;
    ParsedEdit parsed = ParseEdit(*Index(), node, value.toString().toStdString());
    if (!parsed.edit) {
        emit EditRefused(Text(parsed.refusal));
        return false;
    }
    std::vector<ValueEdit>& edits = document_.structureEdits.values;
    std::erase_if(edits, [node](const ValueEdit& edit) { return edit.node == node; });
    edits.push_back(std::move(*parsed.edit));
    document_.MarkModified(EditPage::kStructure);
    emit dataChanged(index, index);
    return true;
}

}  // namespace tessaric
