/*
 * Picks how a save's fields are reached, by its index when it has one and by marker search
 * otherwise, and tests bytes for any anchor and an index for the party.
 */
#include "document/choose_fields.h"

#include "fields/markers/marker_fields.h"
#include "fields/markers/section_anchors.h"
#include "fields/structure/party_fields.h"
#include "fields/structure/structure_fields.h"

namespace tessaric {

std::unique_ptr<SaveFields> ChooseFields(const FieldSource& save) {
    if (save.index != nullptr) return FieldsByStructure(*save.index);
    return FieldsByMarkers(save.bytes);
}

bool LooksLikeSave(ByteView bytes) { return FindAnchors(bytes).AnyFound(); }

bool HoldsParty(const MarshalIndex& index) { return FindPartyFields(index).party.has_value(); }

}  // namespace tessaric
