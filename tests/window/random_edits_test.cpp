// Seeded random sequences of edits through the real window: party and office members replaced
// and added, attributes typed and stepped, money typed, story restrictions lifted, pages changed,
// and every page's save, which writes the edits of all pages. A model kept from the commands says
// what the document and the file must hold; after every save Ruby's Marshal.load must read
// exactly those fields as the model says and every other field of every dump as it was.
//
// Every save runs the same fixed seeds 1..N, so a failing seed fails again; the failure shows
// the steps of its sequence. N is RANDOM_EDITS_SEQUENCES when set, otherwise 100 per save (30
// in a build with the address sanitizer, which makes every step about six times slower).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/generals_saves.h"
#include "support/window_harness.h"

namespace tessaric {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultSequences = 30;
#else
constexpr int kDefaultSequences = 100;
#endif

using Ids = std::vector<std::int64_t>;

struct General {
    const char* name;
    test::Params params;
    int level;
};

// A save of the game's shape: a Game_System, the party, the generals (when there are any) and
// another Game_System.
struct SaveSpec {
    const char* name;
    Ids party;
    Ids office;
    std::int64_t gold;
    std::optional<Ids> battleMembers;  // nil when none
    std::optional<Ids> cantJoin;       // the party has no such variable when none
    std::optional<Ids> cantRemove;
    // In the order the page 六围 lists them (roster order, then file order), which is also the
    // order of their dump.
    std::vector<General> generals;
};

const SaveSpec kSaves[] = {
    {.name = "SmallIds",
     .party = {2, 3, 4},
     .office = {2, 3, 4, 5, 6},
     .gold = 500,  // 02 f4 01
     .battleMembers = Ids{2, 3},
     .cantJoin = Ids{2, 8, 30},
     .cantRemove = Ids{4, 5},
     .generals = {{"刘备", {40, 20, 11, 12, 13, 14, 15, 16}, 10},
                  {"关羽", {41, 21, 0, 100, 23, 24, 25, 26}, 50},
                  {"关羽", {42, 22, 31, 32, 33, 34, 35, 36}, 3},
                  {"张飞", {43, 23, 100, 0, 99, 1, 45, 46}, 1}}},
    {.name = "IdsFrom123",
     .party = {214, 215, 123},  // 69 01 d6, 69 01 d7, 69 01 7b
     .office = {2, 214, 215, 130, 5, 6, 7, 300, 127},
     .gold = 100,  // the single byte 69
     .battleMembers = Ids{214, 215, 123},
     .cantJoin = Ids{3, 209},  // 209 is no one-byte integer: this array is left alone
     .cantRemove = Ids{},
     .generals = {{"赵云", {1, 2, 60, 61, 62, 63, 64, 65}, 20},
                  {"孙尚香", {1, 2, 70, 71, 72, 73, 74, 75}, 21},
                  {"邓艾", {1, 2, 80, 81, 82, 83, 84, 85}, 22},
                  {"文鸯", {1, 2, 90, 91, 92, 93, 94, 95}, 23}}},
    {.name = "IdsFrom256",
     .party = {1, 300, 70000},  // 69 06, 69 02 2c 01, 69 03 70 11 01
     .office = {256, 2, 3, 65536, 1000000, 0},
     .gold = 20000000,  // four bytes; shown, and saved, as 999999
     .battleMembers = Ids{},
     .cantJoin = Ids{},
     .cantRemove = Ids{1, 2, 3},
     .generals = {{"曹操", {9, 9, 50, 50, 50, 50, 50, 50}, 55},
                  {"吕布", {9, 9, 100, 100, 0, 0, 100, 100}, 50}}},
    {.name = "FullPartyNegativeIds",
     .party = {2, 3, 4, 5, 6, 7, 8},
     .office = {-300, -3, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                20,   21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
                40,   41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57},
     .gold = -5,  // a form the editor cannot read: the money's save is refused
     .battleMembers = std::nullopt,
     .cantJoin = Ids{2, 3},
     .cantRemove = std::nullopt,
     .generals = {}},
};

// Names the save in gtest's messages.
void PrintTo(const SaveSpec& save, std::ostream* out) { *out << save.name; }

std::string Join(const Ids& ids) {
    std::string text = "[";
    for (const std::int64_t id : ids) text += (text.size() > 1 ? "," : "") + std::to_string(id);
    return text + "]";
}

std::string RubyOf(const SaveSpec& save) {
    std::string party =
        "Game_Party.new(actors: " + Join(save.party) + ", actors2: " + Join(save.office) +
        ", gold: " + std::to_string(save.gold) +
        ", battle_members: " + (save.battleMembers ? Join(*save.battleMembers) : "nil") +
        ", cant_join: " + Join(save.cantJoin.value_or(Ids{})) +
        ", cant_remove: " + Join(save.cantRemove.value_or(Ids{})) + ")";
    if (!save.cantJoin) party += ".tap { |p| p.remove_instance_variable(:@cant_join_actors) }";
    if (!save.cantRemove) party += ".tap { |p| p.remove_instance_variable(:@cant_remove_actors) }";
    std::string dumps = "[Game_System.new, " + party;
    if (!save.generals.empty()) {
        std::vector<std::string> actors;
        for (const General& general : save.generals) {
            actors.push_back(test::Actor(general.name, general.params, general.level));
        }
        dumps += ", " + test::ActorsDump(actors);
    }
    return dumps + ", Game_System.new(\"after\")]";
}

// The fields the editor changes, as Ruby reads them.
struct Fields {
    bool operator==(const Fields&) const = default;

    Ids party;
    Ids office;
    std::int64_t gold;
    std::optional<int> battleLinks;  // once a party edit made the battle members links: how many
    std::optional<Ids> cantJoin;
    std::optional<Ids> cantRemove;
    std::vector<test::Params> params;  // each general's @params, in the order of SaveSpec
};

Fields FieldsOf(const SaveSpec& save) {
    Fields fields{save.party,    save.office,     save.gold, std::nullopt,
                  save.cantJoin, save.cantRemove, {}};
    for (const General& general : save.generals) fields.params.push_back(general.params);
    return fields;
}

constexpr std::int64_t kMaxMoney = 999999;
constexpr int kMaxAttribute = 100;

// The pool lists the generals of ids 2 to 94, then 邓艾 (214) and 文鸯 (215).
constexpr int kPoolSize = 95;
std::int64_t PoolId(int row) { return row < 93 ? row + 2 : row == 93 ? 214 : 215; }
std::optional<int> PoolRow(std::int64_t id) {
    if (id >= 2 && id <= 94) return static_cast<int>(id) - 2;
    if (id == 214 || id == 215) return static_cast<int>(id) - 121;
    return std::nullopt;
}

bool Contains(const Ids& ids, std::int64_t id) { return std::ranges::find(ids, id) != ids.end(); }

// The party page and the office page: the same commands on their own controls.
struct MemberPage {
    const char* name;
    QListWidget* test::Controls::*list;
    QListWidget* test::Controls::*pool;
    QLineEdit* test::Controls::*count;
    const char* replace;
    const char* add;
    const char* save;
    std::size_t limit;
    Ids Fields::*ids;
};

const MemberPage kPartyPage = {.name = "party",
                               .list = &test::Controls::partyList,
                               .pool = &test::Controls::partyPool,
                               .count = &test::Controls::partyCount,
                               .replace = "按钮9",
                               .add = "按钮10",
                               .save = "按钮2",
                               .limit = 7,
                               .ids = &Fields::party};
const MemberPage kOfficePage = {.name = "office",
                                .list = &test::Controls::officeList,
                                .pool = &test::Controls::officePool,
                                .count = &test::Controls::officeCount,
                                .replace = "按钮3",
                                .add = "按钮4",
                                .save = "按钮8",
                                .limit = 60,
                                .ids = &Fields::office};

// Quoted for JSON; the paths hold no control characters.
std::string JsonText(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// One sequence: a fresh copy of the save opened in a fresh window, the model of what the file
// and the window hold, and the steps taken so far.
class Sequence {
  public:
    Sequence(const SaveSpec& save, const QString& original, std::uint32_t seed,
             test::RubySession& ruby)
        : save_(save),
          original_(original),
          path_(test::TempDir() + QString("/seed%1.sav").arg(seed)),
          random_(seed),
          ruby_(ruby),
          file_(FieldsOf(save)),
          battleMembersPresent_(save.battleMembers && !save.battleMembers->empty()) {
        test::WriteBytes(path_, test::ReadBytes(original));
        harness_.Open(path_);
        shown_ = file_;
        QStringList names;
        for (const General& general : save.generals) names << QString::fromUtf8(general.name);
        QStringList listed;
        for (int row = 0; row < c().generalList->count(); ++row) {
            listed << c().generalList->item(row)->text();
        }
        EXPECT_EQ(listed, names) << "the model's order of the generals is not the page's";
        EXPECT_EQ(c().partyPool->count(), kPoolSize);
        // every general of the pool may be chosen, the placeholders too
        for (const char* showUnknown : {"队伍显示未知", "编成所显示未知"}) {
            auto* box = harness_.Find<QCheckBox>(showUnknown);
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_TRUE(box->isChecked()) << showUnknown;
        }
        ExpectWindowAgrees();
    }

    // Takes random steps until one fails; true when none did.
    bool Run() {
        const int steps = 6 + Pick(25);
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            log_ += "step " + std::to_string(step) + ": ";
            Step();
            log_ += "\n";
            ExpectWindowAgrees();
            ++commands_;
            if (testing::Test::HasFailure()) {
                ADD_FAILURE() << "the steps of this sequence:\n" << log_;
                return false;
            }
        }
        return true;
    }

    int commands() const { return commands_; }
    int saves() const { return saves_; }

  private:
    const test::Controls& c() { return harness_.controls(); }
    int Pick(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
    bool OneIn(int n) { return Pick(n) == 0; }
    void Log(const std::string& text) { log_ += text; }
    void ExpectMessage(const QString& text) {
        messages_ << text;
        Log(" -> \"" + text.toStdString() + "\"");
    }

    void Step() {
        switch (page_) {
            case test::kPartyTab:
                return MembersStep(kPartyPage);
            case test::kOfficeTab:
                return MembersStep(kOfficePage);
            case test::kAttributesTab:
                return AttributesStep();
            case test::kOtherTab:
                return OtherStep();
            default:  // 武器 and 说明 have nothing this test edits
                return ChangePage();
        }
    }

    void MembersStep(const MemberPage& page) {
        switch (Pick(5)) {
            case 0:
            case 1:
                return Replace(page);
            case 2:
                return Add(page);
            case 3:
                return Save(page.save);
            default:
                return ChangePage();
        }
    }

    void AttributesStep() {
        switch (Pick(6)) {
            case 0:
                return SelectGeneral();
            case 1:
            case 2:
                return TypeAttribute();
            case 3:
                return StepAttribute();
            case 4:
                return Save("按钮13");
            default:
                return ChangePage();
        }
    }

    void OtherStep() {
        switch (Pick(5)) {
            case 0:
            case 1:
                return TypeMoney();
            case 2:
                return Save("按钮11");
            case 3:
                return Unlock();
            default:
                return ChangePage();
        }
    }

    // A general of the pool; often one already in the list, which is refused.
    int PoolRowFor(const Ids& members) {
        if (OneIn(4)) {
            const auto member = static_cast<std::size_t>(Pick(static_cast<int>(members.size())));
            const std::optional<int> row = PoolRow(members[member]);
            if (row) return *row;
        }
        return Pick(kPoolSize);
    }

    void Replace(const MemberPage& page) {
        Ids& members = shown_.*page.ids;
        const int row = Pick(static_cast<int>(members.size()));
        const int poolRow = PoolRowFor(members);
        const std::int64_t id = PoolId(poolRow);
        Log(std::string(page.name) + " replaces row " + std::to_string(row) + " by id " +
            std::to_string(id));
        harness_.ClickRow(c().*page.list, row);
        harness_.ClickRow(c().*page.pool, poolRow);
        harness_.Click(page.replace);
        if (Contains(members, id)) {
            ExpectMessage("不能加入相同人物");
        } else {
            members[static_cast<std::size_t>(row)] = id;
            MembersEdited(page);
        }
    }

    // A party edit makes every battle member a link to the party, when there were any.
    void MembersEdited(const MemberPage& page) {
        if (page.ids == &Fields::party && battleMembersPresent_) {
            shown_.battleLinks = static_cast<int>(shown_.party.size());
        }
    }

    void Add(const MemberPage& page) {
        Ids& members = shown_.*page.ids;
        const int poolRow = PoolRowFor(members);
        const std::int64_t id = PoolId(poolRow);
        Log(std::string(page.name) + " adds id " + std::to_string(id));
        harness_.ClickRow(c().*page.pool, poolRow);
        harness_.Click(page.add);
        // a full list says nothing
        if (members.size() >= page.limit) return;
        if (Contains(members, id)) {
            ExpectMessage("不能加入相同人物");
        } else {
            members.push_back(id);
            MembersEdited(page);
        }
    }

    void SelectGeneral() {
        if (save_.generals.empty()) return TypeAttribute();
        shownGeneral_ = static_cast<std::size_t>(Pick(static_cast<int>(save_.generals.size())));
        Log("selects general " + std::to_string(shownGeneral_));
        harness_.ClickRow(c().generalList, static_cast<int>(shownGeneral_));
    }

    // A value of the shown general: column 0 to 5 of 武 技 智 防 速 攻, element 2 to 7 of @params.
    int* ShownValue(std::size_t column) {
        if (save_.generals.empty()) return nullptr;
        return &shown_.params[shownGeneral_][column + 2];
    }

    void TypeAttribute() {
        const auto column = static_cast<std::size_t>(Pick(6));
        const int value = OneIn(8) ? 0 : Pick(151);
        const QString text = value == 0 && OneIn(2) ? QString() : QString::number(value);
        Log("types '" + text.toStdString() + "' into attribute " + std::to_string(column));
        SpinEdit* box = c().valueBoxes[column];
        // with no general found the boxes start empty, and a Backspace there changes nothing
        if (text.isEmpty() && box->text().isEmpty()) {
            test::TypeInto(box, text);
            EXPECT_EQ(box->text(), QString());
            return;
        }
        test::TypeInto(box, text);
        const int kept = std::min(value, kMaxAttribute);
        EXPECT_EQ(box->text(), QString::number(kept));
        // boxes that show no general's values hold nothing to save
        if (int* shown = ShownValue(column)) *shown = kept;
    }

    void StepAttribute() {
        const auto column = static_cast<std::size_t>(Pick(6));
        int* shown = ShownValue(column);
        if (shown == nullptr) return TypeAttribute();
        const bool up = OneIn(2);
        Log(std::string("steps attribute ") + std::to_string(column) + (up ? " up" : " down"));
        QTest::keyClick(c().valueBoxes[column], up ? Qt::Key_Up : Qt::Key_Down);
        *shown = std::clamp(*shown + (up ? 1 : -1), 0, kMaxAttribute);
    }

    void TypeMoney() {
        std::int64_t value = 0;
        if (OneIn(6)) {
            value = 1000000 + Pick(200000);
        } else if (!OneIn(8)) {
            value = Pick(std::array{10, 1000, 100000, 1000000}[Pick(4)]);
        }
        const QString text = value == 0 && OneIn(2) ? QString() : QString::number(value);
        Log("types money '" + text.toStdString() + "'");
        test::TypeInto(c().moneyBox, text);
        // money the editor cannot read is a box that takes no keys
        if (shown_.gold < 0) return;
        shown_.gold = std::min(value, kMaxMoney);
    }

    // Lifts the restrictions of both arrays, an array it cannot change named; says how many.
    void Unlock() {
        Log("clicks 按钮5");
        harness_.Click("按钮5");
        int unlocked = 0;
        for (const auto& [ids, name] : {std::pair{&Fields::cantJoin, "不能加入的剧情武将名单"},
                                        std::pair{&Fields::cantRemove, "不能离队的剧情武将名单"}}) {
            std::optional<Ids>& array = shown_.*ids;
            const QString variable = QString::fromUtf8(name);
            if (!array) {
                ExpectMessage("存档中找不到" + variable + "，未修改");
            } else if (std::ranges::any_of(*array,
                                           [](std::int64_t id) { return id < 0 || id > 122; })) {
                ExpectMessage(variable + "中有无法识别的武将编号，未修改");
            } else {
                unlocked += static_cast<int>(
                    std::ranges::count_if(*array, [](std::int64_t id) { return id != 1; }));
                std::ranges::fill(*array, 1);
            }
        }
        ExpectMessage(unlocked > 0 ? QString("已解锁 %1 名武将").arg(unlocked)
                                   : QString("没有需要解锁的武将"));
    }

    // A click on a save button: the file then holds every edit of the document.
    void Save(const char* button) {
        Log(std::string("clicks ") + button);
        harness_.Click(button);
        file_ = shown_;
        CheckFile();
    }

    // Another page: every edit stays, nothing is read or asked.
    void ChangePage() {
        int page = Pick(5);
        if (page >= page_) ++page;  // any other of the six pages
        Log("shows page " + std::to_string(page));
        test::ShowPage(harness_, page);
        page_ = page;
    }

    void ExpectWindowAgrees() {
        EXPECT_EQ(harness_.ui().messages, messages_);
        EXPECT_EQ(harness_.ui().editsQuestions.size(), 0U);
        EXPECT_EQ(c().tabs->currentIndex(), page_);
        // edits the file does not hold are unsaved (typed back, an edit may be unsaved and
        // change nothing)
        if (shown_ != file_) {
            EXPECT_TRUE(harness_.window().isWindowModified());
        }
        for (const MemberPage* page : {&kPartyPage, &kOfficePage}) {
            const auto size = static_cast<int>((shown_.*page->ids).size());
            EXPECT_EQ((c().*page->list)->count(), size) << page->name;
            EXPECT_EQ((c().*page->count)->text(), QString::number(size)) << page->name;
        }
        EXPECT_EQ(c().moneyBox->text(),
                  shown_.gold >= 0 ? QString::number(std::min(shown_.gold, kMaxMoney)) : QString());
        if (!save_.generals.empty()) {
            for (std::size_t column = 0; column < 6; ++column) {
                EXPECT_EQ(c().valueBoxes[column]->text(), QString::number(*ShownValue(column)))
                    << "attribute " << column;
            }
        }
    }

    // Ruby reads the fields of the model from the file, and every other field as it was.
    void CheckFile() {
        ++saves_;
        std::string party = "{\"@actors\":" + Join(file_.party) +
                            ",\"@actors2\":" + Join(file_.office) +
                            ",\"@gold\":" + std::to_string(file_.gold);
        if (file_.cantJoin) party += ",\"@cant_join_actors\":" + Join(*file_.cantJoin);
        if (file_.cantRemove) party += ",\"@cant_remove_actors\":" + Join(*file_.cantRemove);
        party += "}";
        std::string params;
        for (std::size_t i = 0; i < file_.params.size(); ++i) {
            // Game_Actors' @data starts with a general outside the roster
            params += (i > 0 ? "," : "") + ("[" + std::to_string(i + 1) + ",") +
                      Join(Ids(file_.params[i].begin(), file_.params[i].end())) + "]";
        }
        const std::string request =
            "{\"original\":" + JsonText(test::RubyPath(original_)) +
            ",\"edited\":" + JsonText(test::RubyPath(path_)) + ",\"party\":" + party +
            ",\"battle_links\":" +
            (file_.battleLinks ? std::to_string(*file_.battleLinks) : "null") + ",\"params\":[" +
            params + "]}";
        const std::string answer = ruby_.Ask(request);
        if (answer != "OK\n") ADD_FAILURE() << "Ruby reads the file otherwise:\n" << answer;
    }

    const SaveSpec& save_;
    const QString original_;
    const QString path_;
    std::mt19937 random_;
    test::RubySession& ruby_;
    test::WindowHarness harness_;

    Fields file_;   // what the file must hold
    Fields shown_;  // what the document holds, edits included
    const bool battleMembersPresent_;
    int page_ = test::kPartyTab;
    std::size_t shownGeneral_ = 0;  // the entry of 六围 the value boxes show
    QStringList messages_;          // every message the window must have shown

    std::string log_;
    int commands_ = 0;
    int saves_ = 0;
};

class RandomEdits : public testing::TestWithParam<SaveSpec> {};

TEST_P(RandomEdits, EverySaveChangesExactlyTheEditedFields) {
    const SaveSpec& save = GetParam();
    const QString original = test::BuildSaveFile(RubyOf(save), "original.sav");
    test::RubySession ruby("expect_fields.rb");
    const QByteArray count = qgetenv("RANDOM_EDITS_SEQUENCES");
    const int sequences = count.isEmpty() ? kDefaultSequences : count.toInt();

    const auto start = std::chrono::steady_clock::now();
    int run = 0;
    int commands = 0;
    int saves = 0;
    for (int seed = 1; seed <= sequences; ++seed) {
        SCOPED_TRACE(testing::Message() << save.name << ", seed " << seed);
        Sequence sequence(save, original, static_cast<std::uint32_t>(seed), ruby);
        const bool passed = !HasFailure() && sequence.Run();
        ++run;
        commands += sequence.commands();
        saves += sequence.saves();
        if (!passed) break;  // one failing sequence says enough; the others would repeat it
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%s: %d sequences, %d commands, %d saves checked, %.1f s\n", save.name, run,
                commands, saves, elapsed.count());
}

INSTANTIATE_TEST_SUITE_P(Saves, RandomEdits, testing::ValuesIn(kSaves),
                         [](const testing::TestParamInfo<SaveSpec>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tessaric
