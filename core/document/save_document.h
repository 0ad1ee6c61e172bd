#pragma once
// The open save as one typed document: the save's bytes as edited, and every field read from
// them. An edit sets a page's fields, a save command writes them into the bytes, and the document
// is read again from the new bytes, so every field always tells what the bytes hold. A load
// builds a new one.

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "document/choose_fields.h"
#include "document/shared_bytes.h"
#include "fields/save_fields.h"
#include "marshal/byte_splice.h"
#include "marshal/marshal_index.h"
#include "marshal/save_image.h"
#include "marshal/structure_rewriter.h"

namespace tessaric {

class TextCodec;

// The pages whose values the user can change.
enum class EditPage { kParty, kOffice, kAttributes, kWeapons, kOther, kStructure, kItems };
inline constexpr std::size_t kEditPageCount = 7;

// The document is the values of its fields (FieldValues: party, office, money, generals,
// weapons) with the save they were read from.
struct SaveDocument : FieldValues {
    SaveDocument() = default;
    // Moved, never copied: the index refers to the bytes' buffer.
    SaveDocument(SaveDocument&&) = default;
    SaveDocument& operator=(SaveDocument&&) = default;

    // The file the user chose; empty until one is.
    QString path;
    // The save as edited.
    SharedBytes bytes;
    // What the file held, and its modification time, when it was last read or written: the
    // bytes of the document without edits, and what the file on disk should still hold. Shared,
    // never changed: the same buffer as `bytes` until the first edit, which copies them; the
    // save's history builds its versions back from them, and the page 存档历史 compares with
    // them while nothing is edited.
    std::shared_ptr<const SaveImage> fileBytes = std::make_shared<const SaveImage>();
    std::filesystem::file_time_type fileTime = {};
    // Whether the loaded bytes are well-formed Marshal dumps; a save that would break a
    // well-formed file is refused.
    bool wellFormed = false;
    // The index of the well-formed bytes' structure; none for a save that fails the check. It
    // refers to `bytes`, which a move of the document keeps in place.
    std::optional<MarshalIndex> index;
    // The way to the fields of these bytes, chosen by the structure check; it reads them into
    // the document and writes them from it. An empty document's finds no field.
    std::unique_ptr<const SaveFields> fields = ChooseFields({});
    // The structure page's edit on its way into the bytes: values, added and removed elements.
    // Empty whenever the fields are read.
    StructureEdits structureEdits;

    bool IsOpen() const { return !path.isEmpty(); }
    // The bytes and their index, as the fields are given them.
    FieldSource Source() const { return {bytes, index ? &*index : nullptr}; }
};

// Everything a load computes from the file's bytes, which are also the file's bytes. `codec`
// carries the roster's names through GBK, the route every name of the attributes page takes.
SaveDocument BuildDocument(QString path, SaveImage bytes, const TextCodec& codec);

// Edits made in the document's bytes in place, one after the other: each a list of splices
// ordered (OrderedSplices) on the bytes the one before it leaves. The index is moved over them
// when they change the bytes inside one number or string, else made again, and every field is
// read again; the file's path, bytes and time stay. Each list is replaced by the splices that
// take it back, on the bytes it leaves. Refused (false, the document's bytes as they were) when
// the bytes of a well-formed save would no longer be well formed.
bool ReplaceBytes(SaveDocument& document, std::span<std::vector<Splice>> edits,
                  const TextCodec& codec);

// Reads every field of the document's bytes again, the edits dropped, through the way
// ChooseFields picks: by structure when the document has an index, else by the markers.
void ReadFields(SaveDocument& document, const TextCodec& codec);

}  // namespace tessaric
