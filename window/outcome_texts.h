#pragma once
// The texts the user reads about the save commands' outcomes, all made here from the core's typed
// outcomes (document/save_commands.h).

#include <QString>

#include "document/save_commands.h"

namespace tessaric {

// Why a command wrote nothing, such as "存档中找不到@goldi，未写入".
QString RefusalText(const Refusal& refusal);

// A story array the unlock left as it was, such as "存档中找不到@cant_join_actors，未修改".
QString NoteText(const StoryArrayLeft& note);

}  // namespace tessaric
