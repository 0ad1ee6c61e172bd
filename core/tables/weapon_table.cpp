#include "tables/weapon_table.h"

#include <array>
#include <string_view>

namespace tessaric {
namespace {

// The middle dot of the grade suffixes is U+00B7 (GBK A1 A4).
constexpr std::array<std::string_view, 4> kGradeSuffixes = {"", "·锻", "·匠", "·真"};

// A slot whose four ids are all named by the exception rows below.
constexpr std::string_view kNamedIdById = {};

constexpr int kRuns = 6;
constexpr int kSlots = 18;
constexpr int kGrades = 4;

// WeaponTable: the base names by run and slot.
constexpr std::array<std::array<std::string_view, kSlots>, kRuns> kWeaponTable = {{
    // Swords, 11-99.
    {"短剑", "铜剑", "铁剑", "钢剑", "将军剑", "闪电剑", "斩铁剑", "飞燕剑", "赤龙剑", "怒龙剑",
     "倚天剑", "寒霜剑", kNamedIdById, "巨灵剑", "赤霄剑", "鱼肠剑", "三重剑", "双刃剑"},
    // Spears and halberds, 111-199.
    {"木枪", "铜枪", "铁枪", "钢枪", "丙刃戟", "车旋戟", "银蛇枪", "双尖枪", "万水戟", "破天戟",
     "会心枪", "真空枪", kNamedIdById, "玲珑枪", "百烈戟", "燕翎枪", "破城枪", "未知"},
    // Blades, 211-299.
    {"木刀", "铜刀", "铁刀", "钢刀", "兵甲刀", "九环刀", "圆柄刀", "宿铁刀", "斩马刀", "镰牙刀",
     "太康刀", "炼狱刀", "古锭刀", "万石刀", "偃月刀", "钩镰刀", "未知", "未知"},
    // Staffs, 311-399.
    {"竹杖", "木杖", "檀杖", "锡杖", "流木杖", "古墓杖", "大君杖", "灵环杖", "火神杖", "玄妖杖",
     "南仙杖", "豪风杖", "神农杖", "阳炎杖", "乾坤杖", "仙罗杖", "未知", "未知"},
    // Axes, 411-499. Slots 2 and 4 are both 铁斧.
    {"石斧", "铜斧", "铁斧", "钢斧", "铁斧", "宣花斧", "断牙斧", "乌金斧", "金泽斧", "白虎斧",
     "苍龙斧", kNamedIdById, kNamedIdById, kNamedIdById, "未知", "未知", "未知", "未知"},
    // Bows and arrows, 511-599.
    {"木弓", "铜弓", "铁弓", "玄弓", "双连弓", "落雁弓", "养由弓", "业火弓", "未知", "琉璃弓",
     "灵宝弓", "空心箭", "梨花箭", "未知", "未知", "未知", "未知", "未知"},
}};

struct NamedId {
    int id;
    std::string_view name;
};

// Ids named one by one: the slots marked above, and 470 and 475, which belong to no slot.
constexpr std::array<NamedId, 22> kWeaponTableExceptions = {{
    {71, "未知"},     {72, "未知"},    {73, "七星剑"},     {74, "青缸剑"},     {171, "未知"},
    {172, "未知"},    {173, "未知"},   {174, "未知"},      {466, "未知"},      {467, "未知·锻"},
    {468, "未知·匠"}, {469, "崩雷斧"}, {470, "崩雷斧·锻"}, {471, "崩雷斧·匠"}, {472, "崩雷斧·真"},
    {473, "未知"},    {474, "千缸斧"}, {475, "千缸斧·锻"}, {476, "千缸斧·匠"}, {477, "千缸斧·真"},
    {478, "未知"},    {479, "未知"},
}};

}  // namespace

std::string WeaponName(int id) {
    for (const NamedId& named : kWeaponTableExceptions) {
        if (named.id == id) return std::string(named.name);
    }
    if (id < 0) return {};
    const int run = id / 100;
    const int withinRun = id % 100 - 11;
    if (run >= kRuns || withinRun < 0) return {};
    const int slot = withinRun / 5;
    const int grade = withinRun % 5;
    if (slot >= kSlots || grade >= kGrades) return {};
    const std::string_view base = kWeaponTable[run][slot];
    if (base.empty()) return {};
    return std::string(base).append(kGradeSuffixes[grade]);
}

}  // namespace tessaric
