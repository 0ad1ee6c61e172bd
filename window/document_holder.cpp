#include "document_holder.h"

#include <QUndoStack>
#include <algorithm>
#include <utility>
#include <vector>

#include "busy_work.h"
#include "marshal/byte_splice.h"

namespace tessaric {

// One edit of the user's: the splices that take it back (several lists once keys typed into one
// box merged, in the order of the edits), or after an undo those that make it again. The first
// redo is the edit itself, made before the step was pushed.
class DocumentHolder::EditStep : public QUndoCommand {
  public:
    EditStep(DocumentHolder& holder, EditPlace place, const QString& text,
             std::vector<Splice> takeBack, std::optional<int> mergeKey)
        : QUndoCommand(text), holder_(holder), place_(std::move(place)), mergeKey_(mergeKey) {
        edits_.push_back(std::move(takeBack));
    }

    void redo() override {
        if (made_) return void(made_ = false);
        holder_.PutBack(edits_, place_);
    }
    void undo() override {
        // the last edit first: each was made on the bytes the one before it left
        std::reverse(edits_.begin(), edits_.end());
        holder_.PutBack(edits_, place_);
        std::reverse(edits_.begin(), edits_.end());
    }

    // Every step shares one id: only the merge key tells which may merge.
    int id() const override { return mergeKey_ ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        auto* next = static_cast<const EditStep*>(other);
        if (next->place_.page != place_.page || next->mergeKey_ != mergeKey_) return false;
        edits_.insert(edits_.end(), next->edits_.begin(), next->edits_.end());
        setText(next->text());
        return true;
    }

  private:
    DocumentHolder& holder_;
    const EditPlace place_;
    const std::optional<int> mergeKey_;
    std::vector<std::vector<Splice>> edits_;
    bool made_ = true;
};

DocumentHolder::DocumentHolder(const TextCodec& codec, QObject* parent)
    : QObject(parent), codec_(codec), undoStack_(new QUndoStack(this)) {
    connect(undoStack_, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit ModifiedChanged(!clean); });
}

DocumentHolder::~DocumentHolder() = default;

bool DocumentHolder::IsModified() const { return !undoStack_->isClean(); }

int DocumentHolder::EditCount() const { return undoStack_->index(); }

void DocumentHolder::Load(SaveDocument document) {
    // the steps refer to the bytes they were made on
    undoStack_->clear();
    document_ = std::move(document);
    emit Loaded();
}

void DocumentHolder::Saved(std::shared_ptr<const SaveImage> bytes,
                           std::filesystem::file_time_type fileTime) {
    const int edits = EditCount();
    document_.fileBytes = std::move(bytes);
    document_.fileTime = fileTime;
    undoStack_->clear();
    emit SavedTo(document_.path, edits);
}

SaveDocument DocumentHolder::ReadVersion(SaveImage bytes) const {
    return BuildDocument(document_.path, std::move(bytes), codec_);
}

void DocumentHolder::Restored(SaveDocument version, std::filesystem::file_time_type fileTime) {
    const int edits = EditCount();
    version.fileTime = fileTime;
    Load(std::move(version));
    emit SavedTo(document_.path, edits);
}

void DocumentHolder::FileUnchanged(std::filesystem::file_time_type fileTime) {
    document_.fileTime = fileTime;
}

Change DocumentHolder::Edit(const EditPlace& place, const QString& text, const Fields& fields,
                            const Command& command, std::optional<int> mergeKey) {
    // a save under way reads the document on another thread
    if (!document_.IsOpen() || IsBusy()) return {};
    fields(document_);
    Change change = command(document_);
    if (!change.Refused()) {
        std::vector<Splice> edit = OrderedSplices(document_.bytes, std::move(change.splices));
        if (!edit.empty()) {
            if (ReplaceBytes(document_, std::span(&edit, 1), codec_)) {
                undoStack_->push(new EditStep(*this, place, text, std::move(edit), mergeKey));
                emit Changed();
                return change;
            }
            change.refusal = BreaksSave{};
        }
    }
    // refused or changing nothing: the fields tell what the bytes hold again
    ReadFields(document_, codec_);
    emit Changed();
    return change;
}

void DocumentHolder::PutBack(std::span<std::vector<Splice>> edits, const EditPlace& place) {
    ReplaceBytes(document_, edits, codec_);
    emit Changed();
    emit Revisited(place);
}

}  // namespace tessaric
