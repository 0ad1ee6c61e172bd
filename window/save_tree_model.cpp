#include "save_tree_model.h"

#include <QFont>
#include <algorithm>

#include "document_holder.h"
#include "outcome_texts.h"
#include "save/marshal_fixnum.h"
#include "tree/json_export.h"
#include "tree/tree_paths.h"
#include "tree/tree_search.h"
#include "tree/value_names.h"

namespace tessaric {
namespace {

// Children read per request of the view: a screenful and more, never a whole large array.
constexpr std::size_t kBatch = 256;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A text and, after a space, the game's name for it when there is one.
QString WithName(const QString& text, const std::string& name) {
    return name.empty() ? text : text + QLatin1Char(' ') + Text(name);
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
        case ValueKind::kFalse:
            return QStringLiteral("真假值");
        case ValueKind::kNil:
            return QStringLiteral("空值");
    }
    return {};
}

// The words the tree shows, and takes typed, for true, false and nil.
const QString kTrueWord = QStringLiteral("真");
const QString kFalseWord = QStringLiteral("假");
const QString kNilWord = QStringLiteral("空");

// A value as the tree shows it: true, false and nil in the tree's own words.
QString ShownValue(const MarshalIndex& index, MarshalNode node) {
    switch (KindOf(index, node)) {
        case ValueKind::kTrue:
            return kTrueWord;
        case ValueKind::kFalse:
            return kFalseWord;
        case ValueKind::kNil:
            return kNilWord;
        default:
            return Text(ValueText(index, node));
    }
}

// Typed text in Ruby's words: 真, 假 and 空 stand for true, false and nil.
std::string RubyWords(const QString& typed) {
    if (typed == kTrueWord) return "true";
    if (typed == kFalseWord) return "false";
    if (typed == kNilWord) return "nil";
    return typed.toStdString();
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
    ++shown_;
    tops_.clear();
    linkTexts_.clear();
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
    ++shown_;
    tops_.clear();
    linkTexts_.clear();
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
        if (item->nextPosition <= entry.position) {
            ReadChildren(*item, entry.position + 1 - item->nextPosition);
        }
        if (entry.position >= item->children.size()) return {};
        Item* child = item->children[entry.position].get();
        if (child->entry.value != entry.value) return {};
        item = child;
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
    if (KindOf(*Index(), node) == ValueKind::kString) {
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
    if (!read.empty()) {
        const int first = static_cast<int>(item.children.size());
        beginInsertRows(IndexOfItem(&item), first, first + static_cast<int>(read.size()) - 1);
        for (const TreeEntry& entry : read) item.AddChild(entry);
        endInsertRows();
    }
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
    NamePlace place;
    if (!top && item->parent->parent != nullptr) {
        place = PlaceOf(*marshal, item->parent->entry, item->parent->parent->entry.value);
    }
    switch (index.column()) {
        case kName:
            if (top) return Text(item->topName);
            return WithName(Text(EntryName(*marshal, item->entry)),
                            KeyGameName(*marshal, item->entry, place, names_.get()));
        case kValue:
            if (role == Qt::EditRole) return EditableText(node);
            return WithName(ValueColumnText(node),
                            ValueGameName(*marshal, item->entry, place, names_.get()));
        default:
            return KindText(KindOf(*marshal, node));
    }
}

QString SaveTreeModel::ValueColumnText(MarshalNode node) const {
    const MarshalIndex& marshal = *Index();
    if (KindOf(marshal, node) != ValueKind::kLink) return ShownValue(marshal, node);
    auto [cached, added] = linkTexts_.try_emplace(node.offset);
    if (added) {
        const std::optional<MarshalNode> target = marshal.LinkTarget(node);
        const std::optional<TreeHit> path = target ? PathTo(marshal, *target) : std::nullopt;
        cached->second =
            QStringLiteral("→ ") + (path ? Text(PathText(marshal, *path)) : QStringLiteral("?"));
    }
    return cached->second;
}

QString SaveTreeModel::EditableText(MarshalNode node) const {
    const MarshalIndex& marshal = *Index();
    if (KindOf(marshal, node) == ValueKind::kString && IsEditable(marshal, node)) {
        const ByteView payload = marshal.Payload(node);
        return QString::fromUtf8(reinterpret_cast<const char*>(payload.data()),
                                 static_cast<qsizetype>(payload.size()));
    }
    return ShownValue(marshal, node);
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
    // an editor left without a change changes nothing
    const QString typed = value.toString();
    if (typed == data(index, Qt::EditRole).toString()) return true;
    ParsedEdit parsed = ParseEdit(*Index(), ItemOf(index)->entry.value, RubyWords(typed));
    if (!parsed.edit) {
        emit EditRefused(StructureRefusalText(parsed.refusal));
        return false;
    }
    // Made once the view has closed its editor: the edit reads the tree anew.
    QMetaObject::invokeMethod(
        this,
        [this, shown = shown_, path = PathOf(index), typed,
         edits = StructureEdits{{std::move(*parsed.edit)}, {}, {}}] {
            // an edit made meanwhile moved the values: the node may name another one now
            if (shown == shown_) Apply(path + QStringLiteral(" = ") + typed, path, edits);
        },
        Qt::QueuedConnection);
    return true;
}

void SaveTreeModel::Apply(const QString& text, const QString& path, const StructureEdits& edits) {
    const Change made = holder_.Edit(
        EditPlace(EditPage::kStructure, -1, path.toStdString()),
        QStringLiteral("存档结构：") + text,
        [&edits](SaveDocument& document) { document.structureEdits = edits; }, &SaveStructure);
    if (made.Refused()) emit EditRefused(RefusalText(*made.refusal));
}

SaveTreeModel::Item* SaveTreeModel::ResizableParent(const Item& item) const {
    Item* parent = item.parent;
    if (parent == nullptr || !IsResizable(*Index(), parent->entry.value)) return nullptr;
    // the elements, not a hash's default value or 'I' variables
    return item.entry.position < LoadedCount(*Index(), parent->entry.value) ? parent : nullptr;
}

bool SaveTreeModel::CanAdd(const QModelIndex& index, Placement placement) const {
    const Item* item = ItemOf(index);
    if (item == nullptr || Index() == nullptr) return false;
    if (placement == Placement::kBeside) return ResizableParent(*item) != nullptr;
    return IsResizable(*Index(), item->entry.value);
}

bool SaveTreeModel::CanRemove(const QModelIndex& index) const {
    const Item* item = ItemOf(index);
    return item != nullptr && ResizableParent(*item) != nullptr;
}

StructureValue SaveTreeModel::LikeValue(const QModelIndex& at) const {
    const Item* item = ItemOf(at);
    if (item == nullptr) return std::int32_t{0};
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
    return Index() != nullptr && item != nullptr &&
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

    ElementAdd add{1, collection->entry.value, std::nullopt, std::nullopt, value};
    if (inFront) add.before = item->entry.value;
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
            if (n == 1000 || !AddRefusal(marshal, {}, add).Refused()) break;
        }
    }
    if (const StructureRefusal refusal = AddRefusal(marshal, {}, add); refusal.Refused()) {
        emit EditRefused(StructureRefusalText(refusal));
        return {};
    }
    // where the new element stands once made: in front of the row, or after every element
    const QString collectionPath = PathOf(IndexOfItem(collection));
    const std::int64_t position =
        inFront ? item->entry.position : LoadedCount(marshal, collection->entry.value);
    const std::uint32_t shown = shown_;
    Apply(QStringLiteral("添加到 ") + collectionPath, collectionPath,
          StructureEdits{{}, {std::move(add)}, {}});
    // the whole tree is shown anew (a search's hits once it has run again)
    if (shown_ == shown || searching_) return {};
    const std::optional<TreeHit> row = FindPath(*Index(), collectionPath.toStdString());
    const QModelIndex parent = row ? IndexOfRow(*row) : QModelIndex();
    Item* made = ItemOf(parent);
    if (made == nullptr) return {};
    StartReading(*made);
    if (made->nextPosition <= position) {
        ReadChildren(*made, static_cast<std::size_t>(position) + 1 - made->nextPosition);
    }
    return index(static_cast<int>(position), kValue, parent);
}

bool SaveTreeModel::Remove(const QModelIndex& index) {
    Item* item = ItemOf(index);
    if (item == nullptr || !CanRemove(index)) return false;
    const ElementRemove remove{item->parent->entry.value,
                               item->entry.key ? *item->entry.key : item->entry.value};
    if (const StructureRefusal refusal = RemovalRefusal(*Index(), remove); refusal.Refused()) {
        emit EditRefused(StructureRefusalText(refusal));
        return false;
    }
    const QString path = PathOf(index);
    const std::uint32_t shown = shown_;
    Apply(QStringLiteral("删除 ") + path, path, StructureEdits{{}, {}, {remove}});
    return shown_ != shown;
}

}  // namespace tessaric
