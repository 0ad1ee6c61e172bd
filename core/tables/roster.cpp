#include "tables/roster.h"

namespace tessaric {
namespace {

// Names of the keys 7 to 100 in key order; the keys without a known general carry "未知" and a
// running number.
constexpr std::array<std::string_view, 94> kNamesFrom7 = {
    "刘备",   "关羽",   "张飞",   "赵云",   "马超",   "黄忠",   "魏延",   "童渊",   "李进",
    "未知1",  "关平",   "关兴",   "关索",   "张苞",   "刘封",   "马岱",   "星彩",   "未知2",
    "未知3",  "未知4",  "未知5",  "孔明",   "庞统",   "徐庶",   "马良",   "月英",   "左慈",
    "郭嘉",   "步练师", "未知6",  "未知7",  "未知8",  "周仓",   "颜良",   "文丑",   "严颜",
    "孟获",   "祝融",   "杨秋",   "马玩",   "未知9",  "未知10", "未知11", "陈登",   "糜竺",
    "简雍",   "孙乾",   "法正",   "鲁肃",   "蒋琬",   "盗贼",   "未知12", "未知13", "未知14",
    "姜维",   "马谡",   "周瑜",   "孙策",   "孙坚",   "未知15", "未知16", "曹操",   "张辽",
    "未知17", "未知18", "未知19", "未知20", "吕布",   "貂蝉",   "张角",   "未知21", "未知22",
    "未知23", "未知24", "未知25", "未知26", "未知27", "未知28", "糜夫人", "未知29", "未知30",
    "未知31", "未知32", "未知33", "未知34", "未知35", "未知36", "未知37", "周泰",   "太史慈",
    "黄盖",   "甘宁",   "孙尚香", "未知38",
};

constexpr std::array<std::string_view, kAttributeRosterSize> kAttributeRoster = {
    "刘备", "关羽",   "张飞", "赵云",   "马超", "黄忠",   "魏延", "关平", "关兴",   "关索",
    "张苞", "刘封",   "马岱", "星彩",   "孔明", "庞统",   "徐庶", "马良", "月英",   "左慈",
    "周仓", "颜良",   "文丑", "严颜",   "孟获", "祝融",   "陈登", "糜竺", "简雍",   "孙乾",
    "法正", "鲁肃",   "蒋琬", "姜维",   "马谡", "周瑜",   "孙策", "孙坚", "曹操",   "张辽",
    "吕布", "貂蝉",   "张角", "糜夫人", "周泰", "太史慈", "黄盖", "甘宁", "孙尚香", "童渊",
    "郭嘉", "步练师", "杨秋", "李进",   "马玩", "盗贼",   "邓艾", "文鸯",
};

// Ids 214 and 215 are stored behind a length byte, so their key is the id itself.
constexpr int kDengAiKey = 214;
constexpr int kWenYangKey = 215;

constexpr std::array<PoolGeneral, kGeneralPoolSize> MakeGeneralPool() {
    std::array<PoolGeneral, kGeneralPoolSize> pool{};
    // keys 7 to 99 in order; key 100 is not offered
    for (int key = 7; key <= 99; ++key) pool[key - 7] = {kNamesFrom7[key - 7], key};
    pool[93] = {"邓艾", kDengAiKey};
    pool[94] = {"文鸯", kWenYangKey};
    return pool;
}

constexpr std::array<PoolGeneral, kGeneralPoolSize> kGeneralPool = MakeGeneralPool();

}  // namespace

std::string_view RosterName(int rosterKey) {
    if (rosterKey >= 7 && rosterKey <= 100) return kNamesFrom7[rosterKey - 7];
    if (rosterKey == kDengAiKey) return "邓艾";
    if (rosterKey == kWenYangKey) return "文鸯";
    return "未知";
}

const std::array<PoolGeneral, kGeneralPoolSize>& GeneralPool() { return kGeneralPool; }

const std::array<std::string_view, kAttributeRosterSize>& AttributeRoster() {
    return kAttributeRoster;
}

}  // namespace tessaric
