#include "document_holder.h"

#include <QUndoStack>
#include <algorithm>
#include <cstring>
#include <vector>

#include "busy_work.h"

namespace tessaric {
namespace {

// The stretch of the bytes an edit changed: from `at` on, `before` became `after`; the bytes in
// front of it and behind it stayed.
struct ByteStretch {
    std::size_t at = 0;
    SaveImage before;
    SaveImage after;
};

// How many bytes `a` and `b` have the same from their starts, and from their ends, within their
// first `size`: compared a page at a time while the pages are equal, since an edit of a big save
// changes a few bytes among millions.
constexpr std::size_t kPage = 4096;
std::size_t SameHead(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
    std::size_t same = 0;
    while (same + kPage <= size && std::memcmp(a + same, b + same, kPage) == 0) same += kPage;
    while (same < size && a[same] == b[same]) ++same;
    return same;
}
std::size_t SameTail(const std::uint8_t* aEnd, const std::uint8_t* bEnd, std::size_t size) {
    std::size_t same = 0;
    while (same + kPage <= size &&
           std::memcmp(aEnd - same - kPage, bEnd - same - kPage, kPage) == 0) {
        same += kPage;
    }
    while (same < size && aEnd[-1 - static_cast<std::ptrdiff_t>(same)] ==
                              bEnd[-1 - static_cast<std::ptrdiff_t>(same)]) {
        ++same;
    }
    return same;
}

ByteStretch StretchOf(const SaveImage& before, const SaveImage& after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    const std::size_t head = SameHead(before.data(), after.data(), shorter);
    const std::size_t tail =
        SameTail(before.data() + before.size(), after.data() + after.size(), shorter - head);
    const auto stretch = [head, tail](const SaveImage& bytes) {
        return SaveImage(bytes.begin() + static_cast<std::ptrdiff_t>(head),
                         bytes.end() - static_cast<std::ptrdiff_t>(tail));
    };
    return {head, stretch(before), stretch(after)};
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

void DocumentHolder::Saved(SaveImage bytes, std::filesystem::file_time_type fileTime) {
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
    if (!change.Refused() && edited != document_.bytes) {
        ByteStretch stretch = StretchOf(document_.bytes, edited);
        if (ReplaceBytes(document_, std::move(edited), codec_)) {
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
    ReplaceBytes(document_, std::move(bytes), codec_);
    emit Changed();
    emit Revisited(place);
}

}  // namespace tessaric
