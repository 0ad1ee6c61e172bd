// The party page (队伍) and the office page (武将), driven in the real window.

#include <gtest/gtest.h>

#include <QPushButton>

#include "members_page.h"
#include "support/edit_saves.h"
#include "support/window_harness.h"

namespace tessaric {
namespace {

using test::ItemsOf;

// The same rules on two pages, each with its own controls and limit.
struct Page {
    const char* name;
    int tab;
    QListWidget* test::Controls::*list;
    QListWidget* test::Controls::*pool;
    QLineEdit* test::Controls::*count;
    const char* replace;
    const char* add;
    const char* subject;
    int limit;
    // The save whose array on this page holds the given Ruby ids.
    std::string (*saveWith)(const std::string& ids);
};

const Page kPages[] = {
    {"party", test::kPartyTab, &test::Controls::partyList, &test::Controls::partyPool,
     &test::Controls::partyCount, "按钮9", "按钮10", "队伍", 7,
     [](const std::string& ids) {
         return test::SaveOf("Game_Party.new(actors: " + ids + ", actors2: [2])");
     }},
    {"office", test::kOfficeTab, &test::Controls::officeList, &test::Controls::officePool,
     &test::Controls::officeCount, "按钮3", "按钮4", "编成所", 60,
     [](const std::string& ids) {
         return test::SaveOf("Game_Party.new(actors: [2], actors2: " + ids + ")");
     }},
};

// A page of the window with a save open on it.
struct OpenPage {
    OpenPage(const Page& page, const std::string& ids, const QString& fileName)
        : page(page), path(test::BuildSaveFile(page.saveWith(ids), fileName)) {
        harness.Open(path);
        test::ShowPage(harness, page.tab);
    }
    QListWidget* list() { return harness.controls().*page.list; }
    QListWidget* pool() { return harness.controls().*page.pool; }
    QString count() { return (harness.controls().*page.count)->text(); }
    void Choose(const char* name) { harness.ClickRowNamed(pool(), QString::fromUtf8(name)); }

    const Page& page;
    QString path;
    test::WindowHarness harness;
};

TEST(PartyPage, ReplaceAndAddDengAiAndWenYangThenSave) {
    const QString path = test::BuildSaveFile(test::SaveOf(
        "Game_Party.new(actors: [2, 3, 4], actors2: [2, 3, 4, 5], battle_members: [2, 3])"));
    const Bytes before = test::ReadBytes(path);
    test::WindowHarness harness;
    harness.Open(path);
    const test::Controls& c = harness.controls();
    ASSERT_EQ(ItemsOf(c.partyList), (QStringList{"刘备:7", "关羽:8", "张飞:9"}));

    harness.ClickRow(c.partyList, 2);
    harness.ClickRowNamed(c.partyPool, "文鸯");
    harness.Click("按钮9");
    harness.ClickRowNamed(c.partyPool, "邓艾");
    harness.Click("按钮10");
    EXPECT_EQ(ItemsOf(c.partyList), (QStringList{"刘备:7", "关羽:8", "文鸯:215", "邓艾:214"}));
    EXPECT_EQ(c.partyCount->text(), "4");
    EXPECT_EQ(test::ReadBytes(path), before);  // nothing reaches the file before the save

    harness.Click("按钮2");
    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();
    // two bytes more per member (three for 文鸯 and 邓艾); each battle member becomes a link
    // to the party array
    const std::string expected =
        test::SaveOf("Game_Party.new(actors: a, actors2: [2, 3, 4, 5], battle_members: [a] * 4)",
                     "a = [2, 3, 215, 214]; ");
    test::ExpectFileReadsAs(path, expected);
    const Bytes after = test::ReadBytes(path);
    EXPECT_EQ(after, test::BuildSave(expected));
    EXPECT_EQ(after.size(), before.size() + 4 + 4);
    // the list is what the file now holds
    EXPECT_EQ(ItemsOf(c.partyList), (QStringList{"刘备:7", "关羽:8", "文鸯:215", "邓艾:214"}));
    EXPECT_EQ(c.partyCount->text(), "4");
}

// The battle members are rewritten with every party edit when there were any, and never when
// the array was empty or nil.
TEST(PartyPage, AnEditRewritesOnlyABattleMemberArrayThatHasMembers) {
    const struct {
        const char* battleMembers;
        const char* afterwards;
    } cases[] = {
        {"[2, 3, 4]", "[a] * 2"},
        {"[Game_System.new(\"x\")]", "[a] * 2"},
        {"[]", "[]"},
        {"nil", "nil"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.battleMembers);
        const std::string party = "Game_Party.new(actors: a, actors2: [2], battle_members: ";
        const QString path =
            test::BuildSaveFile(test::SaveOf(party + c.battleMembers + ")", "a = [2, 3]; "),
                                QString("case%1.sav").arg(index++));
        test::WindowHarness harness;
        harness.Open(path);
        harness.ClickRow(harness.controls().partyList, 1);
        harness.ClickRowNamed(harness.controls().partyPool, "张飞");
        harness.Click("按钮9");
        harness.Click("按钮2");
        EXPECT_TRUE(harness.ui().messages.isEmpty())
            << harness.ui().messages.join('|').toStdString();
        test::ExpectFileReadsAs(path, test::SaveOf(party + c.afterwards + ")", "a = [2, 4]; "));
    }
}

TEST(OfficePage, ReplaceAndAddThenSaveTouchesOnlyTheOffice) {
    const QString path = test::BuildSaveFile(
        test::SaveOf("Game_Party.new(actors: [2, 3], actors2: [2, 3, 4], battle_members: [2])"));
    const Bytes before = test::ReadBytes(path);
    test::WindowHarness harness;
    harness.Open(path);
    test::ShowPage(harness, test::kOfficeTab);
    const test::Controls& c = harness.controls();

    harness.ClickRow(c.officeList, 0);
    harness.ClickRowNamed(c.officePool, "文鸯");
    harness.Click("按钮3");
    harness.ClickRowNamed(c.officePool, "邓艾");
    harness.Click("按钮4");
    harness.ClickRowNamed(c.officePool, "赵云");
    harness.Click("按钮4");
    EXPECT_EQ(c.officeCount->text(), "5");
    harness.Click("按钮8");

    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();
    // the party and its battle members stay as they were
    const std::string expected = test::SaveOf(
        "Game_Party.new(actors: [2, 3], actors2: [215, 3, 4, 214, 5], battle_members: [2])");
    test::ExpectFileReadsAs(path, expected);
    EXPECT_EQ(test::ReadBytes(path), test::BuildSave(expected));
    EXPECT_EQ(test::ReadBytes(path).size(), before.size() + 1 + 3 + 2);
    EXPECT_EQ(ItemsOf(c.officeList),
              (QStringList{"文鸯:215", "关羽:8", "张飞:9", "邓艾:214", "赵云:10"}));
    EXPECT_EQ(ItemsOf(c.partyList), (QStringList{"刘备:7", "关羽:8"}));
}

// One below the limit a general may join; at the limit the add button is disabled and its
// tooltip says why, even for a general already in the list, while replacing still works.
TEST(MemberPages, AddIsDisabledAtTheLimitAndSaysWhy) {
    for (const Page& page : kPages) {
        for (const int size : {page.limit - 1, page.limit}) {
            SCOPED_TRACE(std::string(page.name) + " of " + std::to_string(size));
            const std::string ids = "(2.." + std::to_string(size + 1) + ").to_a";
            OpenPage open(page, ids, QString("%1-%2.sav").arg(page.name).arg(size));
            const QStringList before = ItemsOf(open.list());
            ASSERT_EQ(before.size(), size);

            open.Choose("周泰");
            open.harness.Click(page.add);
            const QStringList joined = size < page.limit ? before + QStringList{"周泰:95"} : before;
            EXPECT_EQ(ItemsOf(open.list()), joined);
            EXPECT_EQ(open.count(), QString::number(page.limit));

            open.Choose("刘备");  // already in the list
            const auto* add = open.harness.Find<QPushButton>(page.add);
            EXPECT_FALSE(add->isEnabled());  // full either way now
            EXPECT_EQ(add->toolTip(), QStringLiteral("%1最多 %2 人")
                                          .arg(QString::fromUtf8(page.subject))
                                          .arg(page.limit));
            open.harness.Click(page.add);
            EXPECT_EQ(ItemsOf(open.list()), joined);

            open.harness.ClickRow(open.list(), 0);
            open.Choose("孙尚香");
            open.harness.Click(page.replace);
            EXPECT_EQ(ItemsOf(open.list()).first(), "孙尚香:99");
            EXPECT_EQ(ItemsOf(open.list()).size(), joined.size());
            EXPECT_EQ(open.count(), QString::number(page.limit));
        }
    }
}

// A name already in the list is refused, by the add and by the replace, even when it would
// replace itself.
TEST(MemberPages, TheSameGeneralCannotJoinTwice) {
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.name);
        OpenPage open(page, "[2, 3]", QString("%1.sav").arg(page.name));
        const QStringList before = {"刘备:7", "关羽:8"};
        ASSERT_EQ(ItemsOf(open.list()), before);
        const QStringList& messages = open.harness.ui().messages;

        open.Choose("关羽");
        open.harness.Click(page.add);
        EXPECT_EQ(messages, QStringList{"不能加入相同人物"});

        for (const int row : {1, 0}) {  // 关羽 by himself, then 刘备 by 关羽
            open.harness.ClickRow(open.list(), row);
            open.harness.Click(page.replace);
        }
        EXPECT_EQ(messages, QStringList(3, "不能加入相同人物"));
        EXPECT_EQ(ItemsOf(open.list()), before);
        EXPECT_EQ(open.count(), "2");
    }
}

// Without the selections they need, or without a save, 替换 and 增加 are disabled and their
// tooltips say what is missing; with them, what they do.
TEST(MemberPages, ButtonsThatCannotActAreDisabledAndSayWhy) {
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.name);
        const QString subject = QString::fromUtf8(page.subject);
        {
            test::WindowHarness empty;
            for (const char* button : {page.add, page.replace}) {
                EXPECT_FALSE(empty.Find<QPushButton>(button)->isEnabled());
                EXPECT_EQ(empty.Find<QPushButton>(button)->toolTip(), "请先打开存档");
            }
        }
        OpenPage open(page, "[2, 3]", QString("%1.sav").arg(page.name));
        const auto* add = open.harness.Find<QPushButton>(page.add);
        const auto* replace = open.harness.Find<QPushButton>(page.replace);
        ASSERT_EQ(open.pool()->currentItem(), nullptr);
        ASSERT_EQ(open.list()->currentItem(), nullptr);
        EXPECT_FALSE(add->isEnabled());
        EXPECT_EQ(add->toolTip(), "请先在武将池中选择武将");
        EXPECT_FALSE(replace->isEnabled());
        EXPECT_EQ(replace->toolTip(), QStringLiteral("请先选择要替换的%1武将").arg(subject));

        open.Choose("赵云");
        EXPECT_TRUE(add->isEnabled());
        EXPECT_EQ(add->toolTip(), QStringLiteral("把武将池中选中的武将加入%1").arg(subject));
        EXPECT_FALSE(replace->isEnabled());
        open.harness.ClickRow(open.list(), 1);
        EXPECT_TRUE(replace->isEnabled());
        EXPECT_EQ(ItemsOf(open.list()), (QStringList{"刘备:7", "关羽:8"}));
        EXPECT_TRUE(open.harness.ui().messages.isEmpty());
    }
}

}  // namespace
}  // namespace tessaric
