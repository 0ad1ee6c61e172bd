#include "document_holder.h"

#include <QUndoGroup>
#include <QUndoStack>
#include <variant>

namespace tessaric {
namespace {

// What a page's edits are in the document: the part an undo step puts back.
struct WeaponsState {
    std::vector<WeaponRow> rows;
    int kinds = 0;
};
using PageState = std::variant<MemberList, std::vector<AttributeRow>, std::optional<std::int64_t>,
                               WeaponsState, StructureEdits>;

PageState Capture(const SaveDocument& document, EditPage page) {
    switch (page) {
        case EditPage::kParty:
            return document.party;
        case EditPage::kOffice:
            return document.office;
        case EditPage::kAttributes: {
            std::vector<AttributeRow> values;
            values.reserve(document.generals.size());
            for (const GeneralEntry& general : document.generals) values.push_back(general.values);
            return values;
        }
        case EditPage::kWeapons:
            return WeaponsState{document.weapons, document.weaponKinds};
        case EditPage::kOther:
            return document.money;
        case EditPage::kStructure:
            return document.structureEdits;
    }
    return {};
}

void Put(SaveDocument& document, EditPage page, const PageState& state) {
    switch (page) {
        case EditPage::kParty:
            document.party = std::get<MemberList>(state);
            return;
        case EditPage::kOffice:
            document.office = std::get<MemberList>(state);
            return;
        case EditPage::kAttributes: {
            const auto& values = std::get<std::vector<AttributeRow>>(state);
            for (std::size_t n = 0; n < values.size() && n < document.generals.size(); ++n) {
                document.generals[n].values = values[n];
            }
            return;
        }
        case EditPage::kWeapons:
            document.weapons = std::get<WeaponsState>(state).rows;
            document.weaponKinds = std::get<WeaponsState>(state).kinds;
            return;
        case EditPage::kOther:
            document.money = std::get<std::optional<std::int64_t>>(state);
            return;
        case EditPage::kStructure:
            document.structureEdits = std::get<StructureEdits>(state);
            return;
    }
}

}  // namespace

// One user edit: the page's state before and after it. The first redo is the edit itself, made
// while the page already shows it; later ones put the state back as undo does.
class DocumentHolder::EditStep : public QUndoCommand {
  public:
    EditStep(DocumentHolder& holder, EditPage page, const QString& text, Change change,
             std::optional<int> mergeKey)
        : QUndoCommand(text),
          holder_(holder),
          page_(page),
          change_(std::move(change)),
          mergeKey_(mergeKey) {}

    void redo() override {
        if (change_) {
            before_ = Capture(holder_.document_, page_);
            change_(holder_.document_);
            after_ = Capture(holder_.document_, page_);
            change_ = nullptr;
            return;
        }
        PutBack(after_);
    }
    void undo() override { PutBack(before_); }

    // Every page's steps share one id: only the merge key tells which may merge.
    int id() const override { return mergeKey_ ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const EditStep*>(other);
        if (next->page_ != page_ || next->mergeKey_ != mergeKey_) return false;
        after_ = next->after_;
        return true;
    }

  private:
    void PutBack(const PageState& state) {
        holder_.Restore(page_, [&](SaveDocument& document) { Put(document, page_, state); });
    }

    DocumentHolder& holder_;
    const EditPage page_;
    Change change_;
    const std::optional<int> mergeKey_;
    PageState before_;
    PageState after_;
};

DocumentHolder::DocumentHolder(QObject* parent) : QObject(parent), group_(new QUndoGroup(this)) {
    for (std::size_t n = 0; n < kEditPageCount; ++n) {
        auto* stack = new QUndoStack(group_);
        const auto page = static_cast<EditPage>(n);
        connect(stack, &QUndoStack::cleanChanged, this, [this, page](bool clean) {
            document_.SetModified(page, !clean);
            emit ModifiedChanged(page, !clean);
        });
        stacks_[n] = stack;
    }
}

DocumentHolder::~DocumentHolder() = default;

void DocumentHolder::Load(SaveDocument document) {
    // the steps refer to the document they were made on
    for (QUndoStack* stack : stacks_) stack->clear();
    document_ = std::move(document);
    emit Loaded();
}

void DocumentHolder::AnnounceSaved() { emit Saved(document_.path); }

void DocumentHolder::Edit(EditPage page, const QString& text, Change change,
                          std::optional<int> mergeKey) {
    if (!document_.IsOpen()) return;
    UndoSteps(page)->push(new EditStep(*this, page, text, std::move(change), mergeKey));
}

void DocumentHolder::Adjust(const Change& change) { change(document_); }

void DocumentHolder::Restore(EditPage page, const std::function<void(SaveDocument&)>& restore) {
    restore(document_);
    emit EditsRestored(page);
}

}  // namespace tessaric
