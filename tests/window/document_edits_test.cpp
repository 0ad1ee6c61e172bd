// Which pages hold edits not yet saved: each page's own edits mark it, and a save or a reload
// clears every mark.

#include <gtest/gtest.h>

#include <QTest>

#include "support/generals_saves.h"
#include "support/window_harness.h"

namespace tessaric {
namespace {

constexpr EditPage kPages[] = {EditPage::kParty, EditPage::kOffice, EditPage::kAttributes,
                               EditPage::kWeapons, EditPage::kOther};

std::vector<EditPage> Modified(const SaveDocument& document) {
    std::vector<EditPage> pages;
    for (const EditPage page : kPages) {
        if (document.IsModified(page)) pages.push_back(page);
    }
    return pages;
}

class DocumentEditsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = test::BuildSaveFile(
            "require '" FIXTURES_DIR
            "/generals_samples.rb'; "
            "[Game_Party.new(actors: [1, 2], actors2: [1, 2, 3], gold: 500), " +
            test::ActorsDump({test::Actor("关羽", {1, 2, 50, 60, 70, 80, 90, 99})}) + "]");
        harness_.Open(path_);
    }
    std::vector<EditPage> Modified() { return tessaric::Modified(harness_.window().document()); }
    const test::Controls& c() { return harness_.controls(); }

    QString path_;
    test::WindowHarness harness_;
};

TEST_F(DocumentEditsTest, EachPageMarksOnlyItself) {
    EXPECT_TRUE(Modified().empty());

    harness_.ClickRow(c().partyList, 0);
    harness_.ClickRowNamed(c().partyPool, "张飞");
    harness_.Click("按钮9");
    EXPECT_EQ(Modified(), (std::vector<EditPage>{EditPage::kParty}));
    EXPECT_EQ(harness_.window().document().party.members.at(0), MemberOfRosterKey(9));

    harness_.ClickRowNamed(c().officePool, "赵云");
    harness_.Click("按钮4");
    EXPECT_EQ(Modified(), (std::vector<EditPage>{EditPage::kParty, EditPage::kOffice}));
    EXPECT_EQ(harness_.window().document().office.count, 4);

    // a box shown by the page is no edit; a typed value and an arrow step are
    harness_.ClickRow(c().generalList, 0);
    EXPECT_EQ(Modified().size(), 2u);
    c().valueBoxes[0]->StepBy(1);
    EXPECT_EQ(harness_.window().document().generals.at(0).values[0], 51);
    test::TypeInto(c().moneyBox, "777");
    EXPECT_EQ(Modified(), (std::vector<EditPage>{EditPage::kParty, EditPage::kOffice,
                                                 EditPage::kAttributes, EditPage::kOther}));
    EXPECT_EQ(harness_.window().document().money, 777);
}

TEST_F(DocumentEditsTest, ASaveOrAReloadClearsTheMarks) {
    test::TypeInto(c().moneyBox, "777");
    harness_.Click("按钮11");
    EXPECT_TRUE(Modified().empty());
    EXPECT_EQ(harness_.window().document().counters.money, 777);

    test::TypeInto(c().valueBoxes[0], "10");
    ASSERT_EQ(Modified(), (std::vector<EditPage>{EditPage::kAttributes}));
    harness_.ui().discardAnswers = {true};
    test::ShowPage(harness_, test::kOtherTab);
    EXPECT_TRUE(Modified().empty());
    EXPECT_EQ(harness_.window().document().generals.at(0).values[0], 50);
}

// Edits are never dropped without a word: a page change, another save and closing ask first.
TEST_F(DocumentEditsTest, UnsavedEditsAreDroppedOnlyWhenTheUserSaysSo) {
    // nothing edited: no question
    test::ShowPage(harness_, test::kOtherTab);
    test::ShowPage(harness_, test::kAttributesTab);
    EXPECT_EQ(harness_.ui().questions, 0);

    test::TypeInto(c().valueBoxes[0], "10");
    // 取消: the page stays, and so do the edits
    test::ShowPage(harness_, test::kOtherTab);
    EXPECT_EQ(harness_.ui().questions, 1);
    EXPECT_EQ(c().tabs->currentIndex(), test::kAttributesTab);
    EXPECT_EQ(c().valueBoxes[0]->text(), "10");
    EXPECT_EQ(harness_.window().document().generals.at(0).values[0], 10);

    // 取消 on close and on opening another save
    EXPECT_FALSE(harness_.window().close());
    EXPECT_TRUE(harness_.window().isVisible());
    harness_.Open(test::BuildSaveFile("[Game_Party.new(gold: 1)]", "other.sav"));
    EXPECT_EQ(harness_.ui().questions, 3);
    EXPECT_EQ(harness_.window().document().path, path_);

    // 放弃修改: the page changes and the save is read again
    harness_.ui().discardAnswers = {true};
    test::ShowPage(harness_, test::kOtherTab);
    EXPECT_EQ(c().tabs->currentIndex(), test::kOtherTab);
    EXPECT_EQ(harness_.window().document().generals.at(0).values[0], 50);
    EXPECT_TRUE(harness_.ui().messages.isEmpty());
    EXPECT_EQ(test::ReadBytes(path_), harness_.window().document().bytes);
}

TEST_F(DocumentEditsTest, CtrlSSavesTheCurrentPageAndCtrlOOpens) {
    test::ShowPage(harness_, test::kOtherTab);
    test::TypeInto(c().moneyBox, "4321");
    QTest::keyClick(&harness_.window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(harness_.window().document().counters.money, 4321);
    EXPECT_TRUE(Modified().empty());
    EXPECT_TRUE(c().statusLine->text().startsWith("已备份原存档："));

    const QString other = test::BuildSaveFile("[Game_Party.new(gold: 1)]", "other.sav");
    harness_.ui().choices.push_back(other);
    QTest::keyClick(&harness_.window(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(harness_.window().document().path, other);
    EXPECT_EQ(c().moneyBox->text(), "1");
}

// A screen reader names every box by its label and every save button by what it saves.
TEST_F(DocumentEditsTest, ControlsHaveAccessibleNames) {
    const std::pair<const char*, const char*> names[] = {
        {"编辑框12", "攻"},      {"编辑框13", "LV"},           {"编辑框3", "钱"},
        {"编辑框1", "存档路径"}, {"编辑框5", "队伍 武将总数"}, {"编辑框2", "编成所 武将总数"},
        {"列表框9", "队伍武将"}, {"列表框2", "编成所 武将池"}, {"按钮2", "保存队伍"},
        {"按钮8", "保存编成所"}, {"按钮13", "保存六围"},       {"按钮11", "保存金钱"},
    };
    for (const auto& [object, name] : names) {
        auto* control = harness_.Find<QWidget>(object);
        ASSERT_NE(control, nullptr) << object;
        EXPECT_EQ(control->accessibleName(), QString::fromUtf8(name)) << object;
    }
    EXPECT_EQ(harness_.Find<QLabel>("标签19")->buddy(), harness_.Find<QWidget>("编辑框12"));
}

}  // namespace
}  // namespace tessaric
