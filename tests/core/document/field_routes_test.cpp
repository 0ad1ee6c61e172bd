// A well-formed save's fields are read and written by their place in the structure; a save that
// fails the check by the markers. On every save where the marker path's answer is right, the two
// give the same answer: the same values read, the same refusals, and edited saves that Ruby's
// Marshal.load reads alike. Then what only the structure path reads right.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "document/save_commands.h"
#include "document/save_document.h"
#include "fields/structure/record_locator.h"
#include "support/edit_saves.h"
#include "support/generals_saves.h"
#include "support/spliced.h"
#include "tables/roster.h"
#include "tables/weapon_table.h"
#include "text/text_codec.h"

namespace tessaric {
namespace {

using test::Actor;
using test::ActorsDump;

// Saves of the shapes the tests build, in Ruby.
const char* const kSaves[] = {
    // the generals and every field at once
    "Game_Party.new(actors: [1, 2, 214, 3], actors2: [5, 215, 9], gold: 10000,"
    " battle_members: [1, 2], weapons: {14 => 1, 161 => 3}, cant_join: [2, 8, 30],"
    " cant_remove: [4, 5])",
    // ids from 123 on, money in one byte, an empty office and no battle members
    "Game_Party.new(actors: [214, 215, 123], actors2: [], gold: 100, battle_members: nil,"
    " cant_join: [3, 209])",
    // ids in three- and four-byte forms, money in four bytes, no weapons
    "Game_Party.new(actors: [1, 300, 70000], actors2: [256, 2, 3, 65536, 1000000, 0],"
    " gold: 20000000, battle_members: [], cant_remove: [1, 2, 3])",
    // a full party, negative ids in the office, a negative money the editor cannot read
    "Game_Party.new(actors: [2, 3, 4, 5, 6, 7, 8], actors2: [-300, -3] + (2..57).to_a,"
    " gold: -5, battle_members: [1], cant_join: [2, 3])",
    // the party's money is zero and its arrays are empty
    "Game_Party.new(actors: [], actors2: [], gold: 0, weapons: {}, cant_join: [])",
    // weapons of many kinds, ids in one, two and three bytes
    "Game_Party.new(actors: [7], gold: 65535, weapons: {1 => 1, 122 => 2, 123 => 3, 255 => 4,"
    " 256 => 5, 578 => 99, 65535 => 122})",
    // the story arrays missing
    "Game_Party.new(actors: [4, 5]).tap { |p| p.remove_instance_variable(:@cant_join_actors);"
    " p.remove_instance_variable(:@cant_remove_actors) }",
};

const std::vector<std::string> kGenerals = {
    Actor("刘备", {40, 20, 11, 12, 13, 14, 15, 16}, 10),
    Actor("关羽", {41, 21, 0, 100, 23, 24, 25, 26}, 50),
    Actor("关羽", {42, 22, 31, 32, 33, 34, 35, 36}, 3),
    Actor("张飞", {43, 23, 100, 0, 99, 1, 45, 46}, 1),
    Actor("赵云", {1, 2, 60, 61, 62, 63, 64, 65}, 20),
};

Bytes SaveBytes(const std::string& party) {
    return test::BuildGeneralsSave(
        {"Game_System.new", party, ActorsDump(kGenerals), "Game_System.new(\"after\")"});
}

// The same bytes read by structure and by the markers.
struct Routes {
    SaveDocument structure;
    SaveDocument markers;
};

Routes ReadBoth(const Bytes& bytes) {
    const TextCodec codec;
    Routes routes{BuildDocument("x.sav", bytes, codec), BuildDocument("x.sav", bytes, codec)};
    EXPECT_TRUE(routes.structure.index.has_value());
    routes.markers.index.reset();
    ReadFields(routes.markers, codec);
    return routes;
}

std::vector<std::pair<std::string, AttributeRow>> Generals(const SaveDocument& document) {
    std::vector<std::pair<std::string, AttributeRow>> generals;
    for (const GeneralEntry& general : document.generals) {
        generals.emplace_back(general.name, general.values);
    }
    return generals;
}

void ExpectSameReading(const SaveDocument& a, const SaveDocument& b) {
    for (const auto list : {&SaveDocument::party, &SaveDocument::office}) {
        EXPECT_EQ((a.*list).members, (b.*list).members);
        EXPECT_EQ((a.*list).readable, (b.*list).readable);
        EXPECT_EQ((a.*list).count, (b.*list).count);
        EXPECT_EQ((a.*list).windowLength, (b.*list).windowLength);
    }
    EXPECT_EQ(a.money, b.money);
    EXPECT_EQ(a.weapons, b.weapons);
    EXPECT_EQ(a.weaponKinds, b.weaponKinds);
    EXPECT_EQ(a.battleMembersCount, b.battleMembersCount);
    EXPECT_EQ(Generals(a), Generals(b));
}

TEST(FieldRoutes, EverySaveReadsTheSameByStructureAndByMarkers) {
    for (const char* party : kSaves) {
        SCOPED_TRACE(party);
        const Routes routes = ReadBoth(SaveBytes(party));
        ExpectSameReading(routes.structure, routes.markers);
    }
}

// A general names his record by its place among those the fields found: in whatever order the
// document lists the generals, each one's values go into his own record, by either route.
TEST(FieldRoutes, EachGeneralsValuesGoIntoHisOwnRecord) {
    const Bytes bytes = SaveBytes(kSaves[0]);
    Routes routes = ReadBoth(bytes);
    const auto positions = [](const SaveDocument& document) {
        std::vector<int> positions;
        for (const GeneralEntry& general : document.generals) positions.push_back(general.position);
        return positions;
    };
    EXPECT_EQ(positions(routes.structure), positions(routes.markers));
    for (SaveDocument* document : {&routes.structure, &routes.markers}) {
        SCOPED_TRACE(document == &routes.structure ? "by structure" : "by markers");
        ASSERT_EQ(document->generals.size(), kGenerals.size());
        std::map<int, int> expected;  // the first attribute, by the position of the name
        for (std::size_t i = 0; i < document->generals.size(); ++i) {
            GeneralEntry& general = document->generals[i];
            general.values[0] = 60 + static_cast<int>(i);
            expected[general.position] = 60 + static_cast<int>(i);
        }
        std::reverse(document->generals.begin(), document->generals.end());
        SaveImage image = bytes;
        EXPECT_FALSE(test::Made(&SaveAttributes, *document, image).Refused());
        const SaveDocument saved = BuildDocument("x.sav", image, TextCodec());
        std::map<int, int> written;
        for (const GeneralEntry& general : saved.generals) {
            written[general.position] = general.values[0].value_or(-1);
        }
        EXPECT_EQ(written, expected);
    }
}

// Edits a document as the pages do.
using Edit = std::function<void(SaveDocument&)>;
using Command = Change (*)(const SaveDocument&);

class RouteComparison {
  public:
    RouteComparison() : ruby_("describe_session.rb") {}

    // Runs the command on both routes after the same edit and expects the same outcome. Bytes
    // that differ (a money's form) are compared as Ruby reads them.
    void ExpectSameOutcome(const Bytes& bytes, const Edit& edit, Command command) {
        Routes routes = ReadBoth(bytes);
        edit(routes.structure);
        edit(routes.markers);
        SaveImage byStructure = bytes;
        SaveImage byMarkers = bytes;
        const Change structure = test::Made(command, routes.structure, byStructure);
        const Change markers = test::Made(command, routes.markers, byMarkers);
        EXPECT_EQ(structure.refusal, markers.refusal);
        EXPECT_EQ(structure.notes, markers.notes);
        if (byStructure == byMarkers) return;
        const std::string read = Read(byStructure);
        EXPECT_EQ(read.rfind("ERROR", 0), std::string::npos) << read;
        EXPECT_EQ(read, Read(byMarkers));
        ++comparedByRuby_;
    }

    int comparedByRuby() const { return comparedByRuby_; }

  private:
    std::string Read(ByteView bytes) {
        const QString path = test::TempDir() + "/compared.sav";
        test::WriteBytes(path, bytes);
        return ruby_.Ask(test::RubyPath(path));
    }

    test::RubySession ruby_;
    int comparedByRuby_ = 0;
};

Member PoolMember(std::size_t row) {
    return MemberOfRosterKey(GeneralPool()[row % GeneralPool().size()].rosterKey);
}

void AddMember(MemberList& list, std::size_t poolRow) {
    list.members.push_back(PoolMember(poolRow));
    ++list.count;
}

TEST(FieldRoutes, EveryCommandGivesTheSameSaveByStructureAndByMarkers) {
    const struct {
        const char* what;
        Edit edit;
        Command command;
    } kEdits[] = {
        {"party unchanged", [](SaveDocument&) {}, &SaveTeam},
        {"party member added", [](SaveDocument& d) { AddMember(d.party, 93); }, &SaveTeam},
        {"party member replaced",
         [](SaveDocument& d) {
             if (!d.party.members.empty()) d.party.members[0] = PoolMember(94);
         },
         &SaveTeam},
        {"office member added", [](SaveDocument& d) { AddMember(d.office, 3); }, &SaveOffice},
        {"money", [](SaveDocument& d) { d.money = 123456; }, &SaveMoney},
        {"money above the limit", [](SaveDocument& d) { d.money = 5000000; }, &SaveMoney},
        {"attributes",
         [](SaveDocument& d) {
             for (GeneralEntry& general : d.generals) general.values[2] = 77;
         },
         &SaveAttributes},
        {"unlock", [](SaveDocument&) {}, &UnlockStoryGenerals},
    };
    RouteComparison compare;
    for (const char* party : kSaves) {
        SCOPED_TRACE(party);
        const Bytes bytes = SaveBytes(party);
        for (const auto& edit : kEdits) {
            SCOPED_TRACE(edit.what);
            compare.ExpectSameOutcome(bytes, edit.edit, edit.command);
        }
    }
    // the money's forms differ; Ruby reads them alike
    EXPECT_GT(compare.comparedByRuby(), 0);
}

// Seeded random edits of every page, each saved by both routes.
TEST(FieldRoutes, RandomEditsGiveTheSameSaveByStructureAndByMarkers) {
    constexpr int kSequences = 40;
    RouteComparison compare;
    std::vector<Bytes> saves;
    for (const char* party : kSaves) saves.push_back(SaveBytes(party));
    for (std::uint32_t seed = 1; seed <= kSequences; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        const auto pick = [&](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
        };
        const Bytes& bytes = saves[pick(saves.size())];
        std::vector<std::size_t> steps;
        for (std::size_t n = 1 + pick(6); n > 0; --n) steps.push_back(pick(1000000));
        const std::size_t page = pick(4);
        const Edit edit = [&steps, page](SaveDocument& d) {
            for (const std::size_t step : steps) {
                MemberList& list = page == 0 ? d.party : d.office;
                if (step % 3 == 0 || list.members.empty()) {
                    AddMember(list, step);
                } else {
                    list.members[step % list.members.size()] = PoolMember(step / 7);
                }
                if (!d.generals.empty()) {
                    AttributeRow& row = d.generals[step % d.generals.size()].values;
                    row[step % kAttributeCount] = static_cast<int>(step % 101);
                }
                d.money = static_cast<std::int64_t>(step);
            }
        };
        const Command commands[] = {&SaveTeam, &SaveOffice, &SaveAttributes, &SaveMoney};
        compare.ExpectSameOutcome(bytes, edit, commands[page]);
        if (HasFailure()) break;
    }
}

// A party object whose instance variables Ruby wrote in another order, with others between
// them (so @items no longer follows the battle members): Ruby reads it, and so does the
// structure path. The marker path cannot: its fixed offsets assume the game's order.
std::string PartyInOrder(const std::string& actors, int gold, const std::string& battleMembers,
                         const std::string& cantJoin) {
    return "a = " + actors +
           "; [Game_System.new, Game_Party.allocate.tap { |p| {:@note => 'x', :@weapons =>"
           " {14 => 2}, :@gold => " +
           std::to_string(gold) +
           ", :@actors => a, :@extra => [1, 2], :@actors2 => [4, 214],"
           " :@initialize_battle_members => " +
           battleMembers + ", :@cant_join_actors => " + cantJoin +
           "}.each { |name, value| p.instance_variable_set(name, value) } }]";
}

TEST(FieldRoutes, APartyWithItsVariablesInAnotherOrderIsReadAndWrittenByStructure) {
    const TextCodec codec;
    SaveDocument document = BuildDocument(
        "x.sav", test::BuildSave(PartyInOrder("[2, 3]", 777, "[1]", "[9, 10]")), codec);
    ASSERT_TRUE(document.index.has_value());
    std::vector<std::int64_t> party;
    for (const Member& member : document.party.members) party.push_back(member.id);
    EXPECT_EQ(party, (std::vector<std::int64_t>{2, 3}));
    ASSERT_EQ(document.office.members.size(), 2u);
    EXPECT_EQ(document.office.members[1].id, 214);
    EXPECT_EQ(document.money, 777);
    EXPECT_EQ(document.weapons, (std::vector<WeaponRow>{{WeaponName(14), "2", 14}}));

    // each command on the save as the one before it left it, as the pages save
    SaveImage image = document.bytes;
    const auto save = [&](const Edit& edit, Command command) {
        SaveDocument saved = BuildDocument("x.sav", image, codec);
        edit(saved);
        const Change change = test::Made(command, saved, image);
        EXPECT_FALSE(change.Refused());
        return change.notes;
    };
    EXPECT_TRUE(save([](SaveDocument& d) { AddMember(d.party, 5); }, &SaveTeam).empty());
    EXPECT_TRUE(save([](SaveDocument& d) { d.money = 4321; }, &SaveMoney).empty());
    // this party has no @cant_remove_actors
    EXPECT_EQ(save([](SaveDocument&) {}, &UnlockStoryGenerals),
              (std::vector<StoryArrayLeft>{{kCantRemoveMarker, UnlockOutcome::MissingMarker}}));
    const std::string expected = PartyInOrder("[2, 3, 7]", 4321, "[a, a, a]", "[1, 1]");
    test::ExpectReadsAs(image, expected);
    // Ruby writes its own edit the same way, byte for byte
    EXPECT_EQ(image, test::BuildSave(expected));
}

// Equipment can raise an attribute past 122, which Ruby stores as 69 01 xx: such a general is
// listed with his value as stored, and a lower value is written back in the one-byte form.
TEST(FieldRoutes, AnAttributeStoredInALongerFormIsListedAndLowered) {
    const auto save = [](int strength) {
        return test::BuildGeneralsSave(
            {ActorsDump({Actor("刘备", {1, 2, strength, 60, 70, 80, 90, 95}, 12),
                         Actor("关羽", {3, 4, 50, 300, 255, 123, 122, 0}, 13)})});
    };
    const TextCodec codec;
    SaveDocument document = BuildDocument("x.sav", save(150), codec);
    ASSERT_EQ(Generals(document), (std::vector<std::pair<std::string, AttributeRow>>{
                                      {"刘备", {150, 60, 70, 80, 90, 95, 12}},
                                      {"关羽", {50, 300, 255, 123, 122, 0, 13}},
                                  }));

    document.generals[0].values[0] = 100;  // the page's rule brings 150 down to 100
    SaveImage image = document.bytes;
    EXPECT_FALSE(test::Made(&SaveAttributes, document, image).Refused());
    EXPECT_EQ(image, save(100));
    test::ExpectReadsAs(image,
                        "require '" FIXTURES_DIR "/generals_samples.rb'; [" +
                            ActorsDump({Actor("刘备", {1, 2, 100, 60, 70, 80, 90, 95}, 12),
                                        Actor("关羽", {3, 4, 50, 300, 255, 123, 122, 0}, 13)}) +
                            "]");
}

}  // namespace
}  // namespace tessaric
