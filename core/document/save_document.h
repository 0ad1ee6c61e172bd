#pragma once
// The open save as one typed document: the save's bytes as edited, and every field read from
// them. An edit sets a page's fields, a save command writes them into the bytes, and the document
// is read again from the new bytes, so every field always tells what the bytes hold. A load
// builds a new one.

#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/structure_edits.h"
#include "generals/attribute_record.h"
#include "generals/record_locator.h"
#include "load/member_array.h"
#include "load/party_fields.h"
#include "load/save_counters.h"
#include "save/marshal_index.h"
#include "save/save_image.h"
#include "save/section_anchors.h"
#include "weapons/weapon_entries.h"

namespace tessaric {

class TextCodec;

// The pages whose values the user can change.
enum class EditPage { kParty, kOffice, kAttributes, kWeapons, kOther, kStructure, kItems };
inline constexpr std::size_t kEditPageCount = 7;

// The members of the party or the office.
struct MemberList {
    std::vector<Member> members;  // in save order
    // False when the array holds an element that is not an integer: it cannot be written back.
    bool readable = true;
    // The count the page shows and a save writes: the array's count at load, the number of
    // members once one is added.
    int count = 0;
    int windowLength = 0;  // the element bytes the array held at load
};

// One entry of the attributes page: a general's record and its values as edited.
struct GeneralEntry {
    std::string name;  // UTF-8
    RecordEntry record;
    AttributeRow values;
};

struct SaveDocument {
    SaveDocument() = default;
    // Moved, never copied: the index refers to the bytes' buffer.
    SaveDocument(SaveDocument&&) = default;
    SaveDocument& operator=(SaveDocument&&) = default;

    // The file the user chose; empty until one is.
    QString path;
    // The save as edited.
    SaveImage bytes;
    // What the file held, and its modification time, when it was last read or written: the
    // bytes of the document without edits, and what the file on disk should still hold.
    SaveImage fileBytes;
    std::filesystem::file_time_type fileTime = {};
    // Whether the loaded bytes are well-formed Marshal dumps; a save that would break a
    // well-formed file is refused.
    bool wellFormed = false;
    // The index of the well-formed bytes' structure; none for a save that fails the check. It
    // refers to `bytes`, which a move of the document keeps in place.
    std::optional<MarshalIndex> index;
    // Where the fields stand: by structure when the save has an index, else by the markers.
    PartyFields fields;
    SectionAnchors anchors;
    SaveCounters counters;

    MemberList party;
    MemberList office;
    // Empty when the stored money has a form the editor cannot read (a negative value); 0 with no
    // save open, as in an empty save.
    std::optional<std::int64_t> money = 0;
    std::vector<GeneralEntry> generals;
    WeaponsBlock weaponsBlock;
    std::vector<WeaponRow> weapons;
    // False when the weapons hash holds a pair the rows cannot show: it cannot be written back.
    bool weaponsReadable = true;
    int weaponKinds = 0;
    // The structure page's edit on its way into the bytes: values, added and removed elements.
    // Empty whenever the fields are read.
    StructureEdits structureEdits;

    bool IsOpen() const { return !path.isEmpty(); }
};

// Everything a load computes from the file's bytes, which are also the file's bytes. `codec`
// carries the roster's names through GBK, the route every name of the attributes page takes.
SaveDocument BuildDocument(QString path, SaveImage bytes, const TextCodec& codec);

// The document's bytes replaced by edited ones, indexed and every field read again; the file's
// path, bytes and time stay. Refused (false, the document as it was) when the bytes of a
// well-formed save would no longer be well formed.
bool ReplaceBytes(SaveDocument& document, SaveImage bytes, const TextCodec& codec);

// Reads every field of the document's bytes again, the edits dropped: by structure when the
// document has an index, else by the marker search and the byte search of the records.
void ReadFields(SaveDocument& document, const TextCodec& codec);

}  // namespace tessaric
