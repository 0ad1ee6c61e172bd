/*
 * Presents the open save's values to a Qt view as a tree with name, value and type columns, and
 * turns what the user types, adds or removes into structure edits. A model index carries a raw
 * pointer to a row owned by `rows_`; children are read in batches as the view asks, and a reset
 * makes earlier indexes and row pointers unusable. Each refill of the tree raises `shown_`, which
 * the editing methods compare to learn whether the tree was shown anew. Edits pass through Apply
 * to the document holder and do not touch the rows themselves; refusals leave through the
 * EditRefused signal.
 */
#include "save_tree_model.h"

#include "document_holder.h"
#include "outcome_texts.h"
#include "tree/add_rules.h"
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
    // Without a name the text stays as it is, with no trailing space.
    return name.empty() ? text : text + QLatin1Char(' ') + Text(name);
}

// The switch has no default, so a compiler can point out a kind added later without a word; a
// value outside the list gives an empty text. True and false share one word, as the value column
// tells them apart.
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

}  // namespace

SaveTreeModel::SaveTreeModel(DocumentHolder& holder, QObject* parent)
    : QAbstractItemModel(parent), holder_(holder), document_(holder.document()) {}

SaveTreeModel::~SaveTreeModel() = default;

// Null while the document has no index. Methods that may run with no save open test this before
// they dereference it.
const MarshalIndex* SaveTreeModel::Index() const {
    return document_.index ? &*document_.index : nullptr;
}

void SaveTreeModel::ShowAll() {
    // Has to precede any change to the rows: the view's indexes point at rows that are about to be
    // destroyed, and the reset makes it drop them.
    beginResetModel();
    // Marks a new generation of rows. An edit still queued from the previous one sees the
    // difference and is not made.
    ++shown_;
    // The cached texts are keyed by a value's offset, which may belong to another value once the
    // document has changed.
    linkTexts_.clear();
    searching_ = false;
    if (const MarshalIndex* index = Index()) {
        rows_.ShowAll(*index);
    } else {
        rows_.Clear();
    }
    endResetModel();
}

void SaveTreeModel::SetGameNames(std::shared_ptr<const GameNames> names) {
    names_ = std::move(names);
    // every row read may show another name: the rows stay, their texts are painted again
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

// Fills the tree with search hits and returns the indexes of the rows above them, for the view to
// expand. With no index it falls back to ShowAll, which leaves an empty tree and ends the search
// state.
QModelIndexList SaveTreeModel::ShowHits(const std::vector<TreeHit>& hits) {
    if (Index() == nullptr) {
        ShowAll();
        return {};
    }
    beginResetModel();
    ++shown_;
    linkTexts_.clear();
    searching_ = true;
    const std::vector<Row*> ancestors = rows_.ShowHits(*Index(), hits);
    endResetModel();
    QModelIndexList expanded;
    // Indexes are made only after the reset has ended, because ones made earlier would be
    // invalidated by it.
    for (const Row* row : ancestors) expanded.push_back(IndexOfItem(row));
    return expanded;
}

std::optional<MarshalNode> SaveTreeModel::LinkTarget(const QModelIndex& index) const {
    const MarshalIndex* marshal = Index();
    const Row* row = RowOfIndex(index);
    if (marshal == nullptr || row == nullptr) return std::nullopt;
    return marshal->LinkTarget(row->entry.value);
}

// Goes by way of the value's path: the path is found in the index first, then the row at that
// path. A value without a path gives an invalid index.
QModelIndex SaveTreeModel::IndexOf(MarshalNode node) {
    const MarshalIndex* index = Index();
    if (index == nullptr) return {};
    const std::optional<TreeHit> path = PathTo(*index, node);
    return path ? IndexOfRow(*path) : QModelIndex();
}

QModelIndex SaveTreeModel::IndexOfRow(const TreeHit& row) {
    if (Index() == nullptr) return {};
    const Row* found = rows_.RowAt(row);
    return found != nullptr ? IndexOfItem(found) : QModelIndex();
}

std::optional<TreeHit> SaveTreeModel::RowOf(const QModelIndex& index) const {
    const Row* row = RowOfIndex(index);
    if (Index() == nullptr || row == nullptr) return std::nullopt;
    return TreeRows::PathOf(*row);
}

QString SaveTreeModel::PathOf(const QModelIndex& index) const {
    const std::optional<TreeHit> row = RowOf(index);
    return row ? Text(PathText(*Index(), *row)) : QString();
}

QString SaveTreeModel::WholeValueText(const QModelIndex& index) const {
    const Row* row = RowOfIndex(index);
    if (Index() == nullptr || row == nullptr) return {};
    const MarshalNode node = row->entry.value;
    // A string is given in full in escaped form, whatever its length; other kinds use the same
    // text as their editor.
    if (KindOf(*Index(), node) == ValueKind::kString) {
        return Text(EscapedText(Index()->Payload(node)));
    }
    return EditableText(node);
}

bool SaveTreeModel::ExportJson(const QModelIndex& index, const JsonSink& sink) const {
    const Row* row = RowOfIndex(index);
    // The checks run left to right, so the sink receives nothing when there is no save or no row.
    return Index() != nullptr && row != nullptr && WriteValueJson(*Index(), row->entry.value, sink);
}

// Relies on this class putting only Row pointers into its indexes. The pointer is borrowed from
// `rows_` and must not be kept across a reset.
SaveTreeModel::Row* SaveTreeModel::RowOfIndex(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Row*>(index.internalPointer()) : nullptr;
}

QModelIndex SaveTreeModel::IndexOfItem(const Row* row) const {
    // Column 0, because children hang only on the first column; `place` must be the row's number
    // within its parent.
    return createIndex(row->place, 0, row);
}

// Announces child rows before they are inserted, `last` included, and AddedChildren closes the
// announcement. Qt requires the two calls in pairs around the insertion.
void SaveTreeModel::AddingChildren(const Row& parent, int first, int last) {
    beginInsertRows(IndexOfItem(&parent), first, last);
}

void SaveTreeModel::AddedChildren() { endInsertRows(); }

QModelIndex SaveTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= kColumnCount) return {};
    const std::vector<std::unique_ptr<Row>>& rows =
        parent.isValid() ? RowOfIndex(parent)->children : rows_.Tops();
    // Only rows already read have an index. In an array of 1000 elements, row 256 is invalid until
    // a second batch of 256 has been read.
    if (static_cast<std::size_t>(row) >= rows.size()) return {};
    return createIndex(row, column, rows[static_cast<std::size_t>(row)].get());
}

QModelIndex SaveTreeModel::parent(const QModelIndex& child) const {
    const Row* row = RowOfIndex(child);
    if (row == nullptr || row->parent == nullptr) return {};
    return IndexOfItem(row->parent);
}

// Counts the rows read so far, not the elements of the value: an array of 1000 reports 256 after
// the first batch, then 512, 768 and 1000.
int SaveTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(rows_.Tops().size());
    if (parent.column() != 0) return 0;
    return static_cast<int>(RowOfIndex(parent)->children.size());
}

int SaveTreeModel::columnCount(const QModelIndex&) const { return kColumnCount; }

bool SaveTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return !rows_.Tops().empty();
    if (parent.column() != 0) return false;
    // Asked of the value and not of the rows read, so a collection can be expanded before its
    // first batch arrives; rowCount would still say 0.
    return rows_.HasChildren(*RowOfIndex(parent));
}

bool SaveTreeModel::canFetchMore(const QModelIndex& parent) const {
    // The invisible root has nothing to fetch: its rows are put in place when the tree is filled.
    return parent.isValid() && rows_.CanReadMore(*RowOfIndex(parent));
}

void SaveTreeModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid()) rows_.ReadChildren(*RowOfIndex(parent), kBatch);
}

QVariant SaveTreeModel::data(const QModelIndex& index, int role) const {
    const MarshalIndex* marshal = Index();
    const Row* row = RowOfIndex(index);
    if (marshal == nullptr || row == nullptr) return {};
    const MarshalNode node = row->entry.value;
    if (role == Qt::ToolTipRole) {
        // Only the value cell of a string above the editing limit gets a tooltip; a string of
        // exactly the limit gets none.
        if (index.column() != kValue || KindOf(*marshal, node) != ValueKind::kString ||
            marshal->Payload(node).size() <= kLongestEditedString) {
            return {};
        }
        // Shifting by 20 turns bytes into whole MiB: 4194304 >> 20 is 4.
        return QStringLiteral("超过 %1 MiB 的字符串只能查看，不能在此修改")
            .arg(kLongestEditedString >> 20);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const NamePlace place = TreeRows::PlaceOf(*marshal, *row);
    switch (index.column()) {
        case kName:
            // A top row has no collection above it to take a key or position from, so `rows_`
            // supplies its name.
            if (row->parent == nullptr) return Text(rows_.TopName(*row));
            return WithName(Text(EntryName(*marshal, row->entry)),
                            KeyGameName(*marshal, row->entry, place, names_.get()));
        case kValue:
            // The editor gets the bare value. With the game's name appended, as in the display
            // text, that name would be typed back as part of the value.
            if (role == Qt::EditRole) return EditableText(node);
            return WithName(ValueColumnText(node),
                            ValueGameName(*marshal, row->entry, place, names_.get()));
        default:
            return KindText(KindOf(*marshal, node));
    }
}
// A link shows the path of the value it points to. Finding a path takes a search while the view
// asks for texts again and again, so the result is kept per offset until the tree is refilled. A
// target or path that cannot be found is kept as "?" too.
QString SaveTreeModel::ValueColumnText(MarshalNode node) const {
    const MarshalIndex& marshal = *Index();
    if (KindOf(marshal, node) != ValueKind::kLink) return ShownValue(marshal, node);
    // Inserts an empty text if the offset is new and yields the stored entry either way; `added`
    // says whether it still has to be filled in.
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
    // An editable string is given as its plain payload, so that the user edits the text itself; a
    // string that may not be edited falls through to the text the tree shows.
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
    const Row* row = RowOfIndex(index);
    if (row == nullptr) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the value column can be edited; setData tests this flag again before it accepts a text.
    if (index.column() == kValue && IsEditable(*Index(), row->entry.value)) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool SaveTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    // an editor left without a change changes nothing
    const QString typed = value.toString();
    if (typed == data(index, Qt::EditRole).toString()) return true;
    ParsedEdit parsed = ParseEdit(*Index(), RowOfIndex(index)->entry.value, RubyWords(typed));
    if (!parsed.edit) {
        // Raised at once, while parsing; a refusal by the document comes later, from Apply.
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
    // Means the text was accepted, not that the document has changed: the queued edit may still be
    // dropped or refused.
    return true;
}

// Hands the edits to the holder as one step, with a description and a place. The place is a path,
// not a number, since a path can still be looked up after an edit has moved the values. A refusal
// by the save command is passed on as a signal, and callers learn of success from `shown_`.
void SaveTreeModel::Apply(const QString& text, const QString& path, const StructureEdits& edits) {
    const Change made = holder_.Edit(
        EditPlace(EditPage::kStructure, -1, path.toStdString()),
        QStringLiteral("存档结构：") + text,
        [&edits](SaveDocument& document) { document.structureEdits = edits; }, &SaveStructure);
    if (made.Refused()) emit EditRefused(RefusalText(*made.refusal));
}

// The parent when this row is an element that can be added beside or taken out; null for a top row
// and for a child that is not an element of its parent. Needs an open index.
SaveTreeModel::Row* SaveTreeModel::ResizableParent(const Row& row) const {
    Row* parent = row.parent;
    return parent != nullptr && IsElementOf(*Index(), parent->entry.value, row.entry.position)
               ? parent
               : nullptr;
}

bool SaveTreeModel::CanAdd(const QModelIndex& index, Placement placement) const {
    const Row* row = RowOfIndex(index);
    if (row == nullptr || Index() == nullptr) return false;
    // Beside a row the question is about its parent, otherwise about the row's own value. For a
    // number in an array, adding beside is possible and adding into it is not.
    if (placement == Placement::kBeside) return ResizableParent(*row) != nullptr;
    return IsResizable(*Index(), row->entry.value);
}

bool SaveTreeModel::CanRemove(const QModelIndex& index) const {
    const Row* row = RowOfIndex(index);
    return row != nullptr && ResizableParent(*row) != nullptr;
}

// Proposes a starting value for an addition. A row that is itself an element serves as the
// pattern, even if it is a collection: an inner array in an array gives a value like that array,
// not like its first element. An empty collection serves as its own pattern, and without a row the
// proposal is 0.
StructureValue SaveTreeModel::LikeValue(const QModelIndex& at) const {
    const Row* row = RowOfIndex(at);
    if (row == nullptr) return std::int32_t{0};
    MarshalNode like = row->entry.value;
    if (!CanAdd(at, Placement::kBeside)) {
        // a collection's row: like its first element
        if (const std::optional<MarshalChild> first = Index()->Children(like).Next()) {
            like = first->value;
        }
    }
    return ValueLike(*Index(), like);
}

bool SaveTreeModel::IsHash(const QModelIndex& index) const {
    const Row* row = RowOfIndex(index);
    return Index() != nullptr && row != nullptr &&
           KindOf(*Index(), row->entry.value) == ValueKind::kHash;
}

// Adds a value and returns the index of its value cell, or an invalid index when the addition is
// refused, when the tree was not shown anew, or while a search is shown.
QModelIndex SaveTreeModel::AddValue(const QModelIndex& at, Placement placement,
                                    const StructureValue& value) {
    const Row* row = RowOfIndex(at);
    if (row == nullptr || !CanAdd(at, placement)) return {};
    const MarshalIndex& marshal = *Index();
    const Row* collection = placement == Placement::kBeside ? ResizableParent(*row) : row;
    // Only an array gets the new element in front of the chosen row; in a hash it goes after the
    // existing pairs, whichever row was chosen.
    const bool inFront = placement == Placement::kBeside &&
                         KindOf(marshal, collection->entry.value) == ValueKind::kArray;
    // a new hash key of strings is a text the player reads: the window's word
    ElementAdd add = AddTo(marshal, collection->entry.value,
                           inFront ? std::optional(row->entry.value) : std::nullopt, value, "新键");
    // Checked before Apply, so a refused addition never reaches the document holder.
    if (const StructureRefusal refusal = AddRefusal(marshal, {}, add); refusal.Refused()) {
        emit EditRefused(StructureRefusalText(refusal));
        return {};
    }
    // where the new element stands once made: in front of the row, or after every element
    const QString collectionPath = PathOf(IndexOfItem(collection));
    // Worked out before the edit, as the edit may destroy the rows read here. In front of the
    // element at position 3 the new one takes 3; at the end of a collection of 5 it takes 5.
    const std::int64_t position =
        inFront ? row->entry.position : LoadedCount(marshal, collection->entry.value);
    const std::uint32_t shown = shown_;
    Apply(QStringLiteral("添加到 ") + collectionPath, collectionPath,
          StructureEdits{{}, {std::move(add)}, {}});
    // the whole tree is shown anew (a search's hits once it has run again)
    if (shown_ == shown || searching_) return {};
    // Looked up by path in the new index, because the nodes and row pointers held from before the
    // edit no longer apply.
    const std::optional<TreeHit> path = FindPath(*Index(), collectionPath.toStdString());
    Row* made = path ? rows_.RowAt(*path) : nullptr;
    if (made == nullptr) return {};
    // the new element's row is read, and those before it
    if (made->children.size() <= static_cast<std::size_t>(position)) {
        // Reads just enough rows: for position 300 with 256 already read, 301 - 256 = 45 more.
        rows_.ReadChildren(*made, static_cast<std::size_t>(position) + 1 - made->children.size());
    }
    const QModelIndex parent = IndexOfItem(made);
    return index(static_cast<int>(position), kValue, parent);
}

// Takes an element out of its parent and returns whether the tree was shown anew as a result.
bool SaveTreeModel::Remove(const QModelIndex& index) {
    const Row* row = RowOfIndex(index);
    if (row == nullptr || !CanRemove(index)) return false;
    // A hash pair is named by its key, an array element by its value.
    const ElementRemove remove{row->parent->entry.value,
                               row->entry.key ? *row->entry.key : row->entry.value};
    if (const StructureRefusal refusal = RemovalRefusal(*Index(), remove); refusal.Refused()) {
        emit EditRefused(StructureRefusalText(refusal));
        return false;
    }
    // The path is taken as text first, since the row behind `index` may be gone once Apply
    // returns.
    const QString path = PathOf(index);
    const std::uint32_t shown = shown_;
    Apply(QStringLiteral("删除 ") + path, path, StructureEdits{{}, {}, {remove}});
    return shown_ != shown;
}

}  // namespace tessaric
