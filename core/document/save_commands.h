#pragma once
// The save commands of the pages: each applies the document's edits of its page to a copy of
// the save's bytes, or refuses and says why. The window hands them to its one save path, which
// checks and writes the result.

#include <QString>
#include <QStringList>
#include <string_view>

#include "document/save_document.h"

namespace tessaric {

// What a command did to a copy of the save's bytes.
struct Change {
    // Set when the command refuses: nothing is written and the user is told this.
    QString refusal;
    // Told to the user after the file was written (or found unchanged).
    QStringList notes;
};

// "存档中找不到" + marker + "，未写入".
QString MissingMarker(std::string_view marker);

// The party array, and the battle-member array after it, rebuilt from the party's members.
Change SaveTeam(const SaveDocument& document, SaveImage& image);
// The office array rebuilt from its members; nothing else is touched.
Change SaveOffice(const SaveDocument& document, SaveImage& image);
// The six attributes of every entry, each at its own bytes; the level is never written.
Change SaveAttributes(const SaveDocument& document, SaveImage& image);
// The weapon rows written back as the save's weapons hash.
Change SaveWeapons(const SaveDocument& document, SaveImage& image);
// The money, brought into 0..999999.
Change SaveMoney(const SaveDocument& document, SaveImage& image);
// The values, elements and entries changed on the structure page, written in one pass.
Change SaveStructure(const SaveDocument& document, SaveImage& image);
// Lifts the story's restrictions on who may join or leave the party.
Change UnlockStoryGenerals(const SaveDocument& document, SaveImage& image);

}  // namespace tessaric
