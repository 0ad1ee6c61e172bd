#pragma once
// The texts the user reads about the save commands' outcomes, all made here from the core's typed
// outcomes (document/save_commands.h).

#include <QString>

#include "document/item_stock.h"
#include "document/member_edits.h"
#include "document/save_commands.h"

namespace tessaric {

// Why a command wrote nothing, such as "存档中找不到@goldi，未写入".
QString RefusalText(const Refusal& refusal);

// A story array the unlock left as it was, such as "存档中找不到@cant_join_actors，未修改".
QString NoteText(const StoryArrayLeft& note);

// Why a kind's list on the page 道具 cannot be changed; empty when it can.
QString StockLockText(const ItemStock& stock);

// Why members cannot be taken out or moved; empty when they can.
QString MembersLockText(MembersLock lock);

}  // namespace tessaric
