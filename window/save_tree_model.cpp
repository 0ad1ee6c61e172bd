#include "save_tree_model.h"

#include <QFont>
#include <algorithm>

#include "document/json_export.h"
#include "document/tree_paths.h"
#include "document/value_names.h"
#include "document_holder.h"
#include "save/marshal_fixnum.h"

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

// The kind of a value not yet saved, as KindOf tells a loaded one's.
ValueKind KindOfValue(const StructureValue& value) {
    if (std::holds_alternative<std::int32_t>(value)) return ValueKind::kInteger;
    if (std::holds_alternative<std::string>(value)) return ValueKind::kString;
    if (const auto* flag = std::get_if<bool>(&value)) {
        return *flag ? ValueKind::kTrue : ValueKind::kFalse;
    }
    if (std::holds_alternative<double>(value)) return ValueKind::kFloat;
    return ValueKind::kNil;
}

// How many elements (or entries) an array or hash holds in the loaded bytes.
std::int64_t LoadedCount(const MarshalIndex& index, MarshalNode collection) {
    const std::optional<StoredInteger> count =
        MarshalIntegerAt(index.Bytes(), static_cast<int>(index.TypeOffset(collection)) + 2);
    return count ? count->value : 0;
}

}  // namespace

struct SaveTreeModel::Item {
    TreeEntry entry;
    Item* parent = nullptr;
    int row = 0;
    std::size_t dump = 0;                // of a top row: its dump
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

void SaveTreeModel::SetGameNames(std::shared_ptr<const GameNames> names) {
    names_ = std::move(names);
    // every row read may show another name: the rows stay, their texts are painted again
    emit layoutAboutToBeChanged();
    emit layoutChanged();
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
    if (marshal == nullptr || item == nullptr || item->addId) return std::nullopt;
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

std::optional<TreeHit> SaveTreeModel::RowOf(const QModelIndex& index) const {
    const Item* item = ItemOf(index);
    // a value not yet saved has no path in the save
    if (Index() == nullptr || item == nullptr || item->addId) return std::nullopt;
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
    if (const ElementAdd* add = AddOf(*item)) return Text(StructureValueText(add->value));
    const MarshalNode node = item->entry.value;
    if (EditOf(node) == nullptr && KindOf(*Index(), node) == ValueKind::kString) {
        return Text(EscapedText(Index()->Payload(node)));
    }
    return EditableText(node);
}

bool SaveTreeModel::ExportJson(const QModelIndex& index, const JsonSink& sink) const {
    const Item* item = ItemOf(index);
    return Index() != nullptr && item != nullptr && !item->addId &&
           WriteValueJson(*Index(), item->entry.value, sink);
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
    if (!read.empty()) {
        const int first = static_cast<int>(item.children.size());
        beginInsertRows(IndexOfItem(&item), first, first + static_cast<int>(read.size()) - 1);
        for (const TreeEntry& entry : read) item.AddChild(entry);
        endInsertRows();
    }
    ShowAddsOf(item);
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
    return !item->children.empty() || item->next.has_value() || AddsWaiting(*item);
}

bool SaveTreeModel::canFetchMore(const QModelIndex& parent) const {
    if (!parent.isValid()) return false;
    Item* item = ItemOf(parent);
    StartReading(*item);
    return item->next.has_value() || AddsWaiting(*item);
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
    if (const ElementAdd* add = AddOf(*item)) {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        switch (index.column()) {
            case kName:
                return add->key ? Text(StructureValueText(*add->key)) : QStringLiteral("[新]");
            case kValue:
                return Text(StructureValueText(add->value));
            default:
                return KindText(KindOfValue(add->value));
        }
    }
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
    NamePlace place;
    if (!top && item->parent->parent != nullptr) {
        place = PlaceOf(*marshal, item->parent->entry, item->parent->parent->entry.value);
    }
    switch (index.column()) {
        case kName:
            if (top) return Text(item->topName);
            return WithName(EntryName(*marshal, item->entry),
                            KeyGameName(*marshal, item->entry, place, names_.get()));
        case kValue:
            if (role == Qt::EditRole) return EditableText(node);
            if (const ValueEdit* edit = EditOf(node)) {
                const std::string text = EditText(*edit);
                return Text(ShownText(AsBytes(text)));
            }
            return WithName(ValueText(*marshal, node),
                            ValueGameName(*marshal, item->entry, place, names_.get()));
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
    // an editor left without a change takes nothing back
    if (value.toString() == data(index, Qt::EditRole).toString()) return true;
    if (const ElementAdd* add = AddOf(*ItemOf(index))) {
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
        holder_.Edit(EditPage::kStructure, QStringLiteral("修改存档结构"),
                     [changed = std::move(changed)](SaveDocument& document) {
                         for (ElementAdd& waiting : document.structureEdits.adds) {
                             if (waiting.id == changed.id) waiting = changed;
                         }
                     });
        emit dataChanged(index.siblingAtColumn(kName), index.siblingAtColumn(kType));
        return true;
    }
    const MarshalNode node = ItemOf(index)->entry.value;
    ParsedEdit parsed = ParseEdit(*Index(), node, value.toString().toStdString());
    if (!parsed.edit) {
        emit EditRefused(Text(parsed.refusal));
        return false;
    }
    holder_.Edit(EditPage::kStructure, QStringLiteral("修改存档结构"),
                 [node, edit = std::move(*parsed.edit)](SaveDocument& document) {
                     std::vector<ValueEdit>& edits = document.structureEdits.values;
                     std::erase_if(edits, [node](const ValueEdit& e) { return e.node == node; });
                     edits.push_back(edit);
                 });
    emit dataChanged(index, index);
    return true;
}

const ElementAdd* SaveTreeModel::AddOf(const Item& item) const {
    if (!item.addId) return nullptr;
    const std::optional<std::size_t> place = AddPlace(*item.addId);
    return place ? &document_.structureEdits.adds[*place] : nullptr;
}

std::optional<std::size_t> SaveTreeModel::AddPlace(std::uint32_t id) const {
    const std::vector<ElementAdd>& adds = document_.structureEdits.adds;
    const auto found = std::find_if(adds.begin(), adds.end(),
                                    [id](const ElementAdd& add) { return add.id == id; });
    if (found == adds.end()) return std::nullopt;
    return static_cast<std::size_t>(found - adds.begin());
}

bool SaveTreeModel::AddsWaiting(const Item& item) const {
    if (searching_ || item.addId || !item.started) return false;
    return std::any_of(document_.structureEdits.adds.begin(), document_.structureEdits.adds.end(),
                       [&item](const ElementAdd& add) {
                           return add.collection == item.entry.value &&
                                  std::none_of(item.children.begin(), item.children.end(),
                                               [&add](const std::unique_ptr<Item>& child) {
                                                   return child->addId == add.id;
                                               });
                       });
}

SaveTreeModel::Item* SaveTreeModel::ResizableParent(const Item& item) const {
    Item* parent = item.parent;
    if (searching_ || parent == nullptr || parent->addId ||
        !IsResizable(*Index(), parent->entry.value)) {
        return nullptr;
    }
    // the added rows, and the loaded elements: not a hash's default value or 'I' variables
    if (item.addId) return parent;
    return item.entry.position < LoadedCount(*Index(), parent->entry.value) ? parent : nullptr;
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

bool SaveTreeModel::IsHash(const QModelIndex& index) const {
    const Item* item = ItemOf(index);
    return Index() != nullptr && item != nullptr && !item->addId &&
           KindOf(*Index(), item->entry.value) == ValueKind::kHash;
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
    const std::vector<ElementAdd>& adds = document_.structureEdits.adds;
    std::size_t place = adds.size();
    if (inFront) {
        if (const ElementAdd* other = AddOf(*item)) {
            add.before = other->before;  // in front of a new element: before it in its place
            place = static_cast<std::size_t>(other - adds.data());
        } else {
            add.before = item->entry.value;
        }
    }
    if (hash) {
        // a free key of the type the hash's keys have
        std::optional<MarshalNode> firstKey;
        std::int32_t largest = 0;
        MarshalIndex::ChildReader reader = marshal.Children(collection->entry.value);
        for (std::int64_t left = LoadedCount(marshal, collection->entry.value); left > 0; --left) {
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
    // an add at the end stands after every element: they are all read before it is shown
    StartReading(*collection);
    if (!inFront) {
        while (collection->next) ReadChildren(*collection, kBatch);
    }
    const std::uint32_t id = add.id;
    holder_.Edit(EditPage::kStructure, QStringLiteral("添加元素"),
                 [place, add = std::move(add)](SaveDocument& document) {
                     std::vector<ElementAdd>& waiting = document.structureEdits.adds;
                     waiting.insert(waiting.begin() + static_cast<std::ptrdiff_t>(place), add);
                 });
    ShowAddsOf(*collection);
    for (const auto& child : collection->children) {
        if (child->addId == id) return index(child->row, kValue, IndexOfItem(collection));
    }
    return {};
}

bool SaveTreeModel::Remove(const QModelIndex& index) {
    Item* item = ItemOf(index);
    if (item == nullptr || !CanRemove(index)) return false;
    Item& parent = *item->parent;
    if (item->addId) {
        holder_.Edit(EditPage::kStructure, QStringLiteral("取消添加元素"),
                     [id = *item->addId](SaveDocument& document) {
                         std::erase_if(document.structureEdits.adds,
                                       [id](const ElementAdd& add) { return add.id == id; });
                     });
        RemoveRows(parent, item->row, 1);
        return true;
    }
    const ElementRemove remove{parent.entry.value,
                               item->entry.key ? *item->entry.key : item->entry.value};
    if (IsRemoved(index)) {
        holder_.Edit(EditPage::kStructure, QStringLiteral("恢复元素"),
                     [remove](SaveDocument& document) {
                         std::erase(document.structureEdits.removes, remove);
                     });
    } else {
        if (const std::string refusal = RemovalRefusal(*Index(), remove); !refusal.empty()) {
            emit EditRefused(Text(refusal));
            return false;
        }
        // the edits waiting inside the removed value go with it
        const std::uint32_t begin = item->entry.value.offset;
        const std::size_t end = Index()->End(item->entry.value);
        holder_.Edit(EditPage::kStructure, QStringLiteral("删除元素"),
                     [remove, begin, end](SaveDocument& document) {
                         const auto inside = [begin, end](MarshalNode node) {
                             return node.offset >= begin && node.offset < end;
                         };
                         StructureEdits& edits = document.structureEdits;
                         std::erase_if(edits.values,
                                       [&](const ValueEdit& edit) { return inside(edit.node); });
                         std::erase_if(edits.adds, [&](const ElementAdd& add) {
                             return inside(add.collection);
                         });
                         std::erase_if(edits.removes, [&](const ElementRemove& removed) {
                             return inside(removed.collection);
                         });
                         edits.removes.push_back(remove);
                     });
        ForgetChildren(*item);
    }
    const QModelIndex row = IndexOfItem(item);
    emit dataChanged(row, row.siblingAtColumn(kType));
    return true;
}

void SaveTreeModel::ShowEdits() {
    // the items read so far, without recursion: a save may nest values thousands deep
    std::vector<Item*> pending;
    for (const auto& top : tops_) pending.push_back(top.get());
    while (!pending.empty()) {
        Item& item = *pending.back();
        pending.pop_back();
        if (!item.started || item.addId) continue;
        for (int row = static_cast<int>(item.children.size()) - 1; row >= 0; --row) {
            const Item& child = *item.children[static_cast<std::size_t>(row)];
            if (child.addId && !AddPlace(*child.addId)) RemoveRows(item, row, 1);
        }
        ShowAddsOf(item);
        for (const auto& child : item.children) pending.push_back(child.get());
    }
}

void SaveTreeModel::ShowAddsOf(Item& item) {
    if (searching_ || !item.started || item.addId || Index() == nullptr ||
        !IsResizable(*Index(), item.entry.value)) {
        return;
    }
    const std::vector<ElementAdd>& adds = document_.structureEdits.adds;
    const auto shown = [&item](std::uint32_t id) {
        return std::any_of(item.children.begin(), item.children.end(),
                           [id](const std::unique_ptr<Item>& child) { return child->addId == id; });
    };
    for (std::size_t place = 0; place < adds.size(); ++place) {
        const ElementAdd& add = adds[place];
        if (add.collection != item.entry.value || shown(add.id)) continue;
        // the adds in front of one element, and those at the end, stand in the order of the adds
        const auto before = [this, place](const Item& sibling) {
            const std::optional<std::size_t> other = AddPlace(*sibling.addId);
            return other && *other < place;
        };
        int row = -1;
        if (add.before) {
            for (const auto& sibling : item.children) {
                if (!sibling->addId && sibling->entry.value == *add.before) row = sibling->row;
            }
            if (row < 0) continue;  // not read yet
            while (row > 0 && item.children[static_cast<std::size_t>(row) - 1]->addId &&
                   !before(*item.children[static_cast<std::size_t>(row) - 1])) {
                --row;
            }
        } else {
            if (item.next) continue;  // shown once every element is read
            row = 0;
            for (const auto& sibling : item.children) {
                const ElementAdd* other = AddOf(*sibling);
                const bool element = sibling->addId ? other && (other->before || before(*sibling))
                                                    : ResizableParent(*sibling) != nullptr;
                if (element) row = sibling->row + 1;
            }
        }
        auto child = std::make_unique<Item>();
        child->addId = add.id;
        child->started = true;
        InsertRow(item, row, std::move(child));
    }
}

void SaveTreeModel::ForgetChildren(Item& item) {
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
