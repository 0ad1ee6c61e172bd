/*
 * Builds a document from a file's bytes and applies edits to it in place, keeping bytes, index and
 * fields in step. Both ways end in ReadFields, which needs the index set first because it decides
 * how the fields are read. ReplaceBytes tries to adjust the index for a small change, else indexes
 * the whole save again, and takes the edits back if that shows a well-formed save broken.
 */
#include "document/save_document.h"

#include <memory>
#include <utility>

namespace tessaric {

SaveDocument BuildDocument(QString path, SaveImage bytes, const TextCodec& codec) {
    SaveDocument document;
    document.path = std::move(path);
    document.bytes = SharedBytes(std::move(bytes));
    // Shared before any edit, so fileBytes keeps what the file held.
    document.fileBytes = document.bytes.Share();
    IndexedStructure structure = IndexMarshalStructure(document.bytes);
    document.wellFormed = structure.check.ok;
    document.index = std::move(structure.index);
    ReadFields(document, codec);
    return document;
}

bool ReplaceBytes(SaveDocument& document, std::span<std::vector<Splice>> edits,
                  const TextCodec& codec) {
    ChangedRange changed;
    for (const std::vector<Splice>& edit : edits) changed = Combined(changed, RangeOf(edit));
    // found before the bytes change: the index reads them
    const std::optional<MarshalIndex::ScalarEdit> scalar =
        document.index ? document.index->ScalarEditOf(changed) : std::nullopt;
    const std::uint8_t* const buffer = document.bytes.data();
    SaveImage& bytes = document.bytes.Writable();
    for (std::vector<Splice>& edit : edits) edit = ApplyOrderedSplices(bytes, std::move(edit));
    std::optional<MarshalIndex> index =
        scalar ? document.index->Edited(document.bytes, *scalar) : std::nullopt;
    if (!index) {
        IndexedStructure structure = IndexMarshalStructure(document.bytes);
        if (document.wellFormed && !structure.check.ok) {
            // Undone last to first, since each inverse fits only the bytes its own edit left.
            for (std::size_t n = edits.size(); n-- > 0;) {
                edits[n] = ApplyOrderedSplices(bytes, std::move(edits[n]));
            }
            // the index refers to the bytes' buffer, which a copy or a growth may have moved
            if (document.bytes.data() != buffer) {
                document.index = IndexMarshalStructure(document.bytes).index;
            }
            return false;
        }
        index = std::move(structure.index);
    }
    document.index = std::move(index);
    ReadFields(document, codec);
    return true;
}

void ReadFields(SaveDocument& document, const TextCodec& codec) {
    const FieldSource source = document.Source();
    std::unique_ptr<SaveFields> fields = ChooseFields(source);
    // Only the FieldValues part is assigned; path, bytes and index stay.
    static_cast<FieldValues&>(document) = fields->Read(source, codec);
    document.fields = std::move(fields);
    // Waiting edits name nodes of the structure they were made on, so none may outlive a reread.
    document.structureEdits = {};
}

}  // namespace tessaric
