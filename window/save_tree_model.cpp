#include "window/save_tree_model.h"

#include <QFont>
#include <algorithm>

#include "save/marshal_fixnum.h"

namespace tessaric {
namespace {

// Children read per request of the view: a screenful and more, never a whole large array.
constexpr std::size_t kBatch = 256;
// A search shows at most this many hits.
constexpr std::size_t kMaxHits = 2000;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The type column of a value not yet saved, as TypeText names a loaded one.
QString TypeOfValue(const StructureValue& value) {
    if (std::holds_alternative<std::int32_t>(value)) return QStringLiteral("Integer");
    if (std::holds_alternative<std::string>(value)) return QStringLiteral("String");
    if (std::holds_alternative<bool>(value)) return QStringLiteral("bool");
    if (std::holds_alternative<double>(value)) return QStringLiteral("Float");
    return QStringLiteral("nil");
}

// How many elements (or entries) an array or hash holds in the loaded bytes.
std::int64_t ElementCount(const MarshalIndex& index, MarshalNode collection) {
    const std::optional<StoredInteger> count =
        MarshalIntegerAt(index.Bytes(), static_cast<int>(index.TypeOffset(collection)) + 2);
    return count ? count->value : 0;
}

}  // namespace

struct SaveTreeModel::Item {
    TreeEntry entry;
    Item* parent = nullptr;
    int row = 0;
    std::string topName;                 // a dump's name; empty below the top
    std::optional<std::uint32_t> addId;  // an element or entry added and not yet saved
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
    if (marshal == nullptr || item == nullptr || item->addId) return std::nullopt;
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
        if (item->nextPosition <= entry.position) {
            ReadChildren(*item, entry.position + 1 - item->nextPosition);
        }
        // added rows stand between the loaded ones: the row is at its position or after it
        const auto found =
            std::find_if(item->children.begin() +
                             std::min<std::ptrdiff_t>(entry.position, item->children.size()),
                         item->children.end(), [&entry](const std::unique_ptr<Item>& child) {
                             return !child->addId && child->entry.value == entry.value;
                         });
        if (found == item->children.end()) return {};
        item = found->get();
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
    if (item.addId) return;  // a new value holds nothing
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
    if (role == Qt::FontRole && (item->addId || IsRemoved(index))) {
        QFont font;
        font.setItalic(item->addId.has_value());
        font.setStrikeOut(!item->addId);
        return font;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (const ElementAdd* add = AddOf(*item)) {
        switch (index.column()) {
            case kName:
                return add->key ? Text(StructureValueText(*add->key)) : QStringLiteral("[新]");
            case kValue:
                return Text(StructureValueText(add->value));
            default:
                return TypeOfValue(add->value);
        }
    }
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
    if (const ElementAdd* add = AddOf(*item)) {
        if ((index.column() == kValue && !std::holds_alternative<Nil>(add->value)) ||
            (index.column() == kName && add->key)) {
            flags |= Qt::ItemIsEditable;
        }
        return flags;
    }
    // nothing inside a value that waits to be removed changes
    for (QModelIndex up = index.siblingAtColumn(kName); up.isValid(); up = up.parent()) {
        if (IsRemoved(up)) return flags;
    }
    if (index.column() == kValue && IsEditable(*Index(), item->entry.value)) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool SaveTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    if (ElementAdd* add = AddOf(*ItemOf(index))) {
        const bool key = index.column() == kName;
        ParsedValue parsed =
            ParseValue(key ? *add->key : add->value, value.toString().toStdString());
        if (!parsed.value) {
            emit EditRefused(Text(parsed.refusal));
            return false;
        }
        ElementAdd changed = *add;
        (key ? *changed.key : changed.value) = std::move(*parsed.value);
        if (const std::string refusal = AddRefusal(*Index(), document_.structureEdits, changed);
            !refusal.empty()) {
            emit EditRefused(Text(refusal));
            return false;
        }
        *add = std::move(changed);
        document_.MarkModified(EditPage::kStructure);
        emit dataChanged(index.siblingAtColumn(kName), index.siblingAtColumn(kType));
        return true;
    }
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

ElementAdd* SaveTreeModel::AddOf(const Item& item) const {
    if (!item.addId) return nullptr;
    std::vector<ElementAdd>& adds = document_.structureEdits.adds;
    const auto found = std::find_if(
        adds.begin(), adds.end(), [&item](const ElementAdd& add) { return add.id == *item.addId; });
    return found == adds.end() ? nullptr : &*found;
}

SaveTreeModel::Item* SaveTreeModel::ResizableParent(const Item& item) const {
    Item* parent = item.parent;
    if (searching_ || parent == nullptr || parent->addId ||
        !IsResizable(*Index(), parent->entry.value)) {
        return nullptr;
    }
    // the added rows, and the loaded elements: not a hash's default value or 'I' variables
    if (item.addId) return parent;
    return item.entry.position < ElementCount(*Index(), parent->entry.value) ? parent : nullptr;
}

bool SaveTreeModel::CanAdd(const QModelIndex& index, Placement placement) const {
    const Item* item = ItemOf(index);
    if (item == nullptr || searching_ || Index() == nullptr || IsRemoved(index)) return false;
    if (placement == Placement::kBeside) return ResizableParent(*item) != nullptr;
    return !item->addId && IsResizable(*Index(), item->entry.value);
}

bool SaveTreeModel::CanRemove(const QModelIndex& index) const {
    const Item* item = ItemOf(index);
    return item != nullptr && ResizableParent(*item) != nullptr;
}

bool SaveTreeModel::IsRemoved(const QModelIndex& index) const {
    const Item* item = ItemOf(index);
    if (item == nullptr || item->addId || item->parent == nullptr) return false;
    const MarshalNode element = item->entry.key ? *item->entry.key : item->entry.value;
    const std::vector<ElementRemove>& removes = document_.structureEdits.removes;
    return std::find(removes.begin(), removes.end(),
                     ElementRemove{item->parent->entry.value, element}) != removes.end();
}

StructureValue SaveTreeModel::LikeValue(const QModelIndex& at) const {
    const Item* item = ItemOf(at);
    if (item == nullptr) return std::int32_t{0};
    if (const ElementAdd* add = AddOf(*item)) return add->value;
    MarshalNode like = item->entry.value;
    if (!CanAdd(at, Placement::kBeside)) {
        // a collection's row: like its first element
        if (const std::optional<MarshalChild> first = Index()->Children(like).Next()) {
            like = first->value;
        }
    }
    switch (Index()->Type(like)) {
        case '"':
            return std::string();
        case 'T':
        case 'F':
            return false;
        case '0':
            return Nil{};
        default:
            return std::int32_t{0};
    }
}

QModelIndex SaveTreeModel::AddValue(const QModelIndex& at, Placement placement,
                                    const StructureValue& value) {
    Item* item = ItemOf(at);
    if (item == nullptr || !CanAdd(at, placement)) return {};
    const MarshalIndex& marshal = *Index();
    Item* collection = placement == Placement::kBeside ? ResizableParent(*item) : item;
    const bool inFront =
        placement == Placement::kBeside && marshal.Type(collection->entry.value) == '[';
    const bool hash = marshal.Type(collection->entry.value) != '[';

    ElementAdd add{nextAdd_++, collection->entry.value, std::nullopt, std::nullopt, value};
    std::vector<ElementAdd>& adds = document_.structureEdits.adds;
    auto place = adds.end();
    if (inFront) {
        if (const ElementAdd* other = AddOf(*item)) {
            add.before = other->before;  // in front of a new element: before it in its place
            place = adds.begin() + (other - adds.data());
        } else {
            add.before = item->entry.value;
        }
    }
    if (hash) {
        // a free key of the type the hash's keys have
        std::optional<MarshalNode> firstKey;
        std::int32_t largest = 0;
        MarshalIndex::ChildReader reader = marshal.Children(collection->entry.value);
        for (std::int64_t left = ElementCount(marshal, collection->entry.value); left > 0; --left) {
            const std::optional<MarshalChild> child = reader.Next();
            if (!child || !child->key) break;
            if (!firstKey) firstKey = child->key;
            if (marshal.Type(*child->key) == 'i') {
                largest = std::max<std::int32_t>(
                    largest, static_cast<std::int32_t>(marshal.IntegerValue(*child->key)));
            }
        }
        const bool textKeys = firstKey && marshal.Type(*firstKey) == '"';
        for (std::int32_t n = 1;; ++n) {
            add.key = textKeys ? StructureValue("新键" + (n == 1 ? "" : std::to_string(n)))
                               : StructureValue(std::int32_t{largest + n});
            if (n == 1000 || AddRefusal(marshal, document_.structureEdits, add).empty()) break;
        }
    }
    if (const std::string refusal = AddRefusal(marshal, document_.structureEdits, add);
        !refusal.empty()) {
        emit EditRefused(Text(refusal));
        return {};
    }
    const std::uint32_t id = add.id;
    adds.insert(place, std::move(add));
    document_.MarkModified(EditPage::kStructure);

    auto child = std::make_unique<Item>();
    child->addId = id;
    child->started = true;
    int row = item->row;
    if (!inFront) {
        // at the end: after every element, loaded or added, before what follows them
        StartReading(*collection);
        while (collection->next) ReadChildren(*collection, kBatch);
        row = 0;
        for (const auto& sibling : collection->children) {
            if (sibling->addId || ResizableParent(*sibling) != nullptr) row = sibling->row + 1;
        }
    }
    InsertRow(*collection, row, std::move(child));
    return index(row, kValue, IndexOfItem(collection));
}

bool SaveTreeModel::Remove(const QModelIndex& index) {
    Item* item = ItemOf(index);
    if (item == nullptr || !CanRemove(index)) return false;
    Item& parent = *item->parent;
    if (item->addId) {
        std::erase_if(document_.structureEdits.adds,
                      [item](const ElementAdd& add) { return add.id == *item->addId; });
        RemoveRows(parent, item->row, 1);
        return true;
    }
    const ElementRemove remove{parent.entry.value,
                               item->entry.key ? *item->entry.key : item->entry.value};
    std::vector<ElementRemove>& removes = document_.structureEdits.removes;
    if (IsRemoved(index)) {
        std::erase(removes, remove);  // taken back
    } else {
        if (const std::string refusal = RemovalRefusal(*Index(), remove); !refusal.empty()) {
            emit EditRefused(Text(refusal));
            return false;
        }
        DropEditsInside(*item);
        removes.push_back(remove);
        document_.MarkModified(EditPage::kStructure);
    }
    const QModelIndex row = IndexOfItem(item);
    emit dataChanged(row, row.siblingAtColumn(kType));
    return true;
}

void SaveTreeModel::DropEditsInside(Item& item) {
    const MarshalIndex& marshal = *Index();
    const std::uint32_t begin = item.entry.value.offset;
    const std::size_t end = marshal.End(item.entry.value);
    const auto inside = [begin, end](MarshalNode node) {
        return node.offset >= begin && node.offset < end;
    };
    StructureEdits& edits = document_.structureEdits;
    std::erase_if(edits.values, [&](const ValueEdit& edit) { return inside(edit.node); });
    std::erase_if(edits.adds, [&](const ElementAdd& add) { return inside(add.collection); });
    std::erase_if(edits.removes,
                  [&](const ElementRemove& remove) { return inside(remove.collection); });
    // read again from the index when shown
    if (!item.children.empty()) RemoveRows(item, 0, static_cast<int>(item.children.size()));
    item.started = false;
    item.reader.reset();
    item.next.reset();
    item.nextPosition = 0;
}

void SaveTreeModel::InsertRow(Item& parent, int row, std::unique_ptr<Item> child) {
    beginInsertRows(IndexOfItem(&parent), row, row);
    child->parent = &parent;
    parent.children.insert(parent.children.begin() + row, std::move(child));
    for (std::size_t i = static_cast<std::size_t>(row); i < parent.children.size(); ++i) {
        parent.children[i]->row = static_cast<int>(i);
    }
    endInsertRows();
}

void SaveTreeModel::RemoveRows(Item& parent, int first, int count) {
    beginRemoveRows(IndexOfItem(&parent), first, first + count - 1);
    parent.children.erase(parent.children.begin() + first, parent.children.begin() + first + count);
    for (std::size_t i = static_cast<std::size_t>(first); i < parent.children.size(); ++i) {
        parent.children[i]->row = static_cast<int>(i);
    }
    endRemoveRows();
}

}  // namespace tessaric
