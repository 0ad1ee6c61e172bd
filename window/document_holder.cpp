#include "document_holder.h"

#include <QUndoStack>
#include <algorithm>
#include <vector>

#include "busy_work.h"
#include "marshal/byte_splice.h"

namespace tessaric {
namespace {

// The stretch of the bytes an edit changed: from `at` on, `before` became `after`; the bytes in
// front of it and behind it stayed.
struct ByteStretch {
    std::size_t at = 0;
    SaveImage before;
    SaveImage after;
};

ByteStretch StretchOf(const SaveImage& before, const SaveImage& after, const ChangedRange& change) {
    const auto stretch = [at = change.at](const SaveImage& bytes, std::size_t size) {
        const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(at);
        return SaveImage(from, from + static_cast<std::ptrdiff_t>(size));
    };
    return {change.at, stretch(before, change.removed), stretch(after, change.added)};
}

// `bytes` with `replaced` at `at` put back as `by`.
SaveImage Exchanged(const SaveImage& bytes, std::size_t at, const SaveImage& replaced,
                    const SaveImage& by) {
    SaveImage result;
    result.reserve(bytes.size() - replaced.size() + by.size());
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    result.insert(result.end(), bytes.begin(), from);
    result.insert(result.end(), by.begin(), by.end());
    result.insert(result.end(), from + static_cast<std::ptrdiff_t>(replaced.size()), bytes.end());
    return result;
}

}  // namespace

// One edit of the user's: the stretches of bytes it changed (several once keys typed into one
// box merged). The first redo is the edit itself, made before the step was pushed.
class DocumentHolder::EditStep : public QUndoCommand {
  public:
    EditStep(DocumentHolder& holder, EditPlace place, const QString& text, ByteStretch stretch,
             std::optional<int> mergeKey)
        : QUndoCommand(text), holder_(holder), place_(std::move(place)), mergeKey_(mergeKey) {
        stretches_.push_back(std::move(stretch));
    }

    void redo() override {
        if (made_) return void(made_ = false);
        SaveImage bytes = holder_.document_.bytes;
        for (const ByteStretch& s : stretches_) bytes = Exchanged(bytes, s.at, s.before, s.after);
        holder_.PutBack(std::move(bytes), place_);
    }
    void undo() override {
        SaveImage bytes = holder_.document_.bytes;
        // the last stretch first: each was made on the bytes the one before it left
        for (std::size_t n = stretches_.size(); n-- > 0;) {
            const ByteStretch& s = stretches_[n];
            bytes = Exchanged(bytes, s.at, s.after, s.before);
        }
        holder_.PutBack(std::move(bytes), place_);
    }

    // Every step shares one id: only the merge key tells which may merge.
    int id() const override { return mergeKey_ ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        auto* next = static_cast<const EditStep*>(other);
        if (next->place_.page != place_.page || next->mergeKey_ != mergeKey_) return false;
        stretches_.insert(stretches_.end(), next->stretches_.begin(), next->stretches_.end());
        setText(next->text());
        return true;
    }

  private:
    DocumentHolder& holder_;
    const EditPlace place_;
    const std::optional<int> mergeKey_;
    std::vector<ByteStretch> stretches_;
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
    SaveImage edited = document_.bytes;
    Change change = command(document_, edited);
    const ChangedRange changed = FindChangedRange(document_.bytes, edited);
    if (!change.Refused() && !changed.Empty()) {
        ByteStretch stretch = StretchOf(document_.bytes, edited, changed);
        if (ReplaceBytes(document_, std::move(edited), changed, codec_)) {
            undoStack_->push(new EditStep(*this, place, text, std::move(stretch), mergeKey));
            emit Changed();
            return change;
        }
        change.refusal = BreaksSave{};
    }
    // refused or changing nothing: the fields tell what the bytes hold again
    ReadFields(document_, codec_);
    emit Changed();
    return change;
}

void DocumentHolder::PutBack(SaveImage bytes, const EditPlace& place) {
    const ChangedRange changed = FindChangedRange(document_.bytes, bytes);
    ReplaceBytes(document_, std::move(bytes), changed, codec_);
    emit Changed();
    emit Revisited(place);
}

}  // namespace tessaric
