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
    test::ShowPage(harness_, test::kOtherTab);
    EXPECT_TRUE(Modified().empty());
    EXPECT_EQ(harness_.window().document().generals.at(0).values[0], 50);
}

}  // namespace
}  // namespace tessaric
