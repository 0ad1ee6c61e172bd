#pragma once
// The one way to the fields of a save: the party object's (the party and the battle members
// that follow it, the office, the money, the story arrays, the weapons and the item hashes) and
// the generals' values, read and written through one interface. A save that passed the structure
// check is served by its structure (structure/structure_fields.h); one that failed it by the old
// marker search (markers/), which only the document's chooser (document/choose_fields.h) reaches.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fields/attribute_row.h"
#include "fields/member_array.h"
#include "fields/story_restrictions.h"
#include "fields/weapon_entries.h"
#include "marshal/byte_splice.h"
#include "marshal/marshal_index.h"
#include "marshal/save_image.h"

namespace tessaric {

class TextCodec;

// The names a field is told by when the save does not have it: its instance variable's name and,
// where the marker search looks for the type byte after it, that byte.
namespace marker {
// The party's @actors array; "[" is its array type byte.
inline constexpr std::string_view kParty = "@actors[";
// The battle-member array; its type byte follows the name.
inline constexpr std::string_view kBattleMembers = "@initialize_battle_members";
// The item stock hash, which directly follows the battle-member array; "{" is its type byte.
inline constexpr std::string_view kItems = "@items{";
// The office's @actors2 array; its type byte follows the name.
inline constexpr std::string_view kOffice = "@actors2";
// The weapons hash; its type byte follows the name.
inline constexpr std::string_view kWeapons = "@weapons";
// The armor hash, which directly follows the weapons hash.
inline constexpr std::string_view kArmors = "@armors";
// The money; "i" is the integer type byte of @gold.
inline constexpr std::string_view kMoney = "@goldi";
}  // namespace marker

inline constexpr std::int64_t kMaxMoney = 999999;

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
    std::string name;   // UTF-8
    int position = -1;  // the name's first byte in the save, 1-based
    // The record among those the fields found when they read the save; they write the values
    // there.
    std::size_t record = 0;
    AttributeRow values;
};

// The party's hashes of things held (id => count).
enum class ItemKind { kItems, kWeapons, kArmors };

// Why a field is not written; the window makes the text.
// The field the save does not have (its marker or instance variable's name).
struct MissingField {
    std::string_view marker;
    bool operator==(const MissingField&) const = default;
};
// An array with an element that is not an actor id cannot be rebuilt from its members.
struct UnreadableMembers {
    std::string_view marker;
    bool operator==(const UnreadableMembers&) const = default;
};
// The stored money has a form the editor cannot read (a negative value).
struct UnreadableMoney {
    bool operator==(const UnreadableMoney&) const = default;
};
// The weapons hash holds a pair that is not two integers.
struct UnreadableWeapons {
    bool operator==(const UnreadableWeapons&) const = default;
};
// The weapon rows do not fit the hash's forms: too many kinds, or the row whose id or quantity
// does not fit.
struct WeaponRowsRefused {
    WeaponsRefusal reason = WeaponsRefusal::kNone;
    std::size_t kinds = 0;
    WeaponRow row;
    bool operator==(const WeaponRowsRefused&) const = default;
};
using FieldRefusal = std::variant<MissingField, UnreadableMembers, UnreadableMoney,
                                  UnreadableWeapons, WeaponRowsRefused>;
// A write's outcome: none when the field was written.
using FieldWrite = std::optional<FieldRefusal>;

// Why the rows cannot be written, as CheckWeaponRows found it, named by the rows.
WeaponRowsRefused RowsRefusal(const WeaponsReplacement& refused, std::span<const WeaponRow> rows);

// Every field as read from a save.
struct FieldValues {
    MemberList party;
    MemberList office;
    // The battle-member array's count (0 when empty or nil): when it holds any, the battle
    // members follow the party.
    int battleMembersCount = 0;
    // Empty when the stored money has a form the editor cannot read (a negative value); 0 with no
    // save open, as in an empty save.
    std::optional<std::int64_t> money = 0;
    std::vector<GeneralEntry> generals;
    std::vector<WeaponRow> weapons;
    // False when the weapons hash holds a pair the rows cannot show: it cannot be written back.
    bool weaponsReadable = true;
    int weaponKinds = 0;
};

// The bytes the fields stand in, and their index when they passed the structure check.
struct FieldSource {
    ByteView bytes;
    const MarshalIndex* index = nullptr;
};

// One way to a save's fields, made for one save's bytes (document/choose_fields.h). Each call is
// given that save's source; a write adds the splices that make it to `splices` (on the save's
// bytes), and adds none when it refuses. Reading keeps the generals' records, which the generals'
// write goes through.
class SaveFields {
  public:
    SaveFields() = default;
    SaveFields(const SaveFields&) = delete;
    SaveFields& operator=(const SaveFields&) = delete;
    virtual ~SaveFields() = default;

    // Every field. `codec` carries the roster's names through GBK, the route every name of the
    // attributes page takes. The generals' records found are kept for WriteGenerals.
    virtual FieldValues Read(const FieldSource& save, const TextCodec& codec) = 0;
    // The party's members, and the battle members after them when they held any at load: one
    // link to the party's array per member.
    virtual FieldWrite WriteParty(const FieldSource& save, const MemberList& party,
                                  std::vector<Splice>& splices) const = 0;
    // The office's members; nothing else is touched.
    virtual FieldWrite WriteOffice(const FieldSource& save, const MemberList& office,
                                   std::vector<Splice>& splices) const = 0;
    // The money, which the caller brought into 0..kMaxMoney.
    virtual FieldWrite WriteMoney(const FieldSource& save, std::int64_t money,
                                  std::vector<Splice>& splices) const = 0;
    // The generals' values (columns 1 to 6; the level is never written) into the records Read
    // found, each general's into his own.
    virtual void WriteGenerals(const FieldSource& save, std::span<const GeneralEntry> generals,
                               std::vector<Splice>& splices) const = 0;
    // The weapon rows as the save's weapons hash.
    virtual FieldWrite WriteWeapons(const FieldSource& save, const std::vector<WeaponRow>& rows,
                                    std::vector<Splice>& splices) const = 0;
    // Every id of the two story arrays set to 1, the join array first.
    virtual UnlockResult UnlockStory(const FieldSource& save,
                                     std::vector<Splice>& splices) const = 0;
    // The hash the kind is kept in; none when the party has no such variable, or the save is read
    // by the markers, which do not edit these hashes.
    virtual std::optional<MarshalNode> StockHash(ItemKind kind) const = 0;
};

}  // namespace tessaric
