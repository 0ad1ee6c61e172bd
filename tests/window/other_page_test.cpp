// The page 其他: the money box with its save button, and the unlock button, in the real window.
// Both are edits of the document; the save button writes them.

#include <gtest/gtest.h>

#include <QFile>
#include <QIODevice>
#include <QTest>

#include "support/edit_saves.h"
#include "support/window_harness.h"

namespace tessaric {
namespace {

std::string SaveWithGold(int gold) {
    return test::SaveOf("Game_Party.new(gold: " + std::to_string(gold) + ")");
}

std::string Restrictions(const std::string& join, const std::string& remove) {
    return test::SaveOf("Game_Party.new(actors: [2, 3], cant_join: " + join +
                        ", cant_remove: " + remove + ")");
}

// The box corrects itself as the user types, whether or not a save is open.
TEST(MoneyBox, KeepsItsTextBetweenZeroAnd999999) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"", "0"}, {"-5", "0"}, {"1000000", "999999"}, {"999999", "999999"}, {"4321", "4321"}};
    test::WindowHarness harness;
    QLineEdit* box = harness.controls().moneyBox;
    for (const auto& c : cases) {
        test::TypeInto(box, "77");
        test::TypeInto(box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box->text(), c.shown) << c.typed;
    }
}

// The typed money is written in the form Ruby writes it, whatever form the save held it in: the
// file is byte for byte the save Ruby dumps with that money.
TEST(MoneyBox, SaveWritesTheTypedMoney) {
    const struct {
        int stored;
        const char* typed;
        int saved;
    } cases[] = {
        {500, "12345", 12345},  // 02 f4 01 becomes 02 39 30
        {100, "100", 100},      // the single byte 69 stays
        {0, "999999", 999999},  // 00 becomes 03 3f 42 0f
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString path =
            test::BuildSaveFile(SaveWithGold(c.stored), QString("%1.sav").arg(c.stored));
        test::WindowHarness harness;
        harness.Open(path);
        test::ShowPage(harness, test::kOtherTab);
        QLineEdit* box = harness.controls().moneyBox;
        EXPECT_EQ(box->text(), QString::number(c.stored));
        test::TypeInto(box, c.typed);
        harness.Click("按钮11");

        EXPECT_TRUE(harness.ui().messages.isEmpty())
            << harness.ui().messages.join('|').toStdString();
        test::ExpectFileReadsAs(path, SaveWithGold(c.saved));
        EXPECT_EQ(test::ReadBytes(path), test::BuildSave(SaveWithGold(c.saved)));
        EXPECT_EQ(box->text(), QString::number(c.saved));
    }
}

// Money the editor cannot read (a negative value) is an empty box that cannot be typed into,
// and says why; a save of other edits leaves its bytes alone.
TEST(MoneyBox, MoneyItCannotReadIsAnEmptyBoxThatSaysWhy) {
    test::WindowHarness harness;
    QLineEdit* box = harness.controls().moneyBox;
    const QString path = test::BuildSaveFile(SaveWithGold(-5));
    harness.Open(path);
    test::ShowPage(harness, test::kOtherTab);
    EXPECT_EQ(box->text(), "");
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->toolTip(), "存档中的金钱无法识别，不能修改");
    EXPECT_FALSE(harness.window().document().money.has_value());

    harness.Open(test::BuildSaveFile(SaveWithGold(5), "other.sav"));
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->text(), "5");
}

// Every id of both arrays becomes 1 in place, as an edit the save writes; a second run has
// nothing left to change and says so.
TEST(UnlockButton, UnlocksInPlaceAndASecondRunChangesNothing) {
    int writes = 0;
    test::WindowHarness harness([&writes](QIODevice& device, ByteView bytes) {
        ++writes;
        const auto size = static_cast<qint64>(bytes.size());
        return device.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
    });
    const QString path = test::BuildSaveFile(Restrictions("[2, 8, 30]", "[4, 5]"));
    const Bytes before = test::ReadBytes(path);
    harness.Open(path);

    harness.Click("按钮5");
    EXPECT_EQ(harness.ui().messages, QStringList{"已解锁 5 名武将"});
    EXPECT_EQ(test::ReadBytes(path), before);
    harness.Click("按钮11");
    test::ExpectFileReadsAs(path, Restrictions("[1, 1, 1]", "[1, 1]"));
    EXPECT_EQ(test::ReadBytes(path), test::BuildSave(Restrictions("[1, 1, 1]", "[1, 1]")));
    EXPECT_EQ(writes, 2);  // the backup, then the save

    const Bytes unlocked = test::ReadBytes(path);
    harness.Click("按钮5");
    EXPECT_EQ(harness.ui().messages.last(), "没有需要解锁的武将");
    EXPECT_FALSE(harness.window().isWindowModified());
    EXPECT_EQ(test::ReadBytes(path), unlocked);
    EXPECT_EQ(writes, 2);
}

// An array that cannot be unlocked element by element is left alone and named; the other array
// is still unlocked.
TEST(UnlockButton, TellsWhichArrayItLeftAlone) {
    const struct {
        const char* name;
        std::string before;
        std::string after;
        QStringList messages;
    } cases[] = {
        {"both empty", Restrictions("[]", "[]"), Restrictions("[]", "[]"), {"没有需要解锁的武将"}},
        {"three-byte id",
         Restrictions("[2]", "[3, 209]"),
         Restrictions("[1]", "[3, 209]"),
         {"不能离队的剧情武将名单中有无法识别的武将编号，未修改", "已解锁 1 名武将"}},
        {"no remove array",
         test::SaveOf(test::PartyWithout("@cant_remove_actors", "cant_join: [2, 3]")),
         test::SaveOf(test::PartyWithout("@cant_remove_actors", "cant_join: [1, 1]")),
         {"存档中找不到不能离队的剧情武将名单，未修改", "已解锁 2 名武将"}},
        {"no join array",
         test::SaveOf(test::PartyWithout("@cant_join_actors", "cant_remove: [9]")),
         test::SaveOf(test::PartyWithout("@cant_join_actors", "cant_remove: [1]")),
         {"存档中找不到不能加入的剧情武将名单，未修改", "已解锁 1 名武将"}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = test::BuildSaveFile(c.before, QString("case%1.sav").arg(index++));
        const Bytes before = test::ReadBytes(path);
        test::WindowHarness harness;
        harness.Open(path);
        harness.Click("按钮5");
        EXPECT_EQ(harness.ui().messages, c.messages);
        QTest::keyClick(&harness.window(), Qt::Key_S, Qt::ControlModifier);
        test::ExpectFileReadsAs(path, c.after);
        EXPECT_EQ(test::ReadBytes(path).size(), before.size());
        // a save with nothing to unlock is not written at all
        EXPECT_EQ(QFile::exists(path + ".bak"), c.before != c.after);
    }
}

}  // namespace
}  // namespace tessaric
