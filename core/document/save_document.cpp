/*
 * Keeps a document's bytes, index and field values in step. Loading and replacing both put the
 * bytes and their index in place first, then call ReadFields to derive the rest from them.
 */
#include "document/save_document.h"

#include <memory>
#include <utility>

namespace tessaric {

SaveDocument BuildDocument(QString path, SaveImage bytes, const TextCodec& codec) {
    SaveDocument document;
    document.path = std::move(path);
    // Copied before `bytes` is moved from; ReplaceBytes leaves this copy alone, so it still holds
    // what was loaded.
    document.fileBytes = std::make_shared<const SaveImage>(bytes);
    document.bytes = std::move(bytes);
    IndexedStructure structure = IndexMarshalStructure(document.bytes);
    document.wellFormed = structure.check.ok;
    document.index = std::move(structure.index);
    ReadFields(document, codec);
    return document;
}

bool ReplaceBytes(SaveDocument& document, SaveImage bytes, const ChangedRange& changed,
                  const TextCodec& codec) {
    // the index refers to the bytes' buffer, which the move into the document keeps in place
    std::optional<MarshalIndex> index =
        document.index ? document.index->Edited(bytes, changed) : std::nullopt;
    if (!index) {
        IndexedStructure structure = IndexMarshalStructure(bytes);
        // Returns before the document is changed. A document that was already malformed may take
        // malformed bytes.
        if (document.wellFormed && !structure.check.ok) return false;
        index = std::move(structure.index);
    }
    // Dropped first, since the old index refers to the buffer about to be replaced.
    document.index.reset();
    document.bytes = std::move(bytes);
    document.index = std::move(index);
    ReadFields(document, codec);
    return true;
}

void ReadFields(SaveDocument& document, const TextCodec& codec) {
    const FieldSource source = document.Source();
    std::unique_ptr<SaveFields> fields = ChooseFields(source);
    // Assigns the FieldValues part alone, leaving path, bytes and index as they are.
    static_cast<FieldValues&>(document) = fields->Read(source, codec);
    document.fields = std::move(fields);
    document.structureEdits = {};
}

}  // namespace tessaric
