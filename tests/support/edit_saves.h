#pragma once
// Saves for the editing tests, built by real Ruby, and the check that an edited save is read
// back by Ruby's Marshal.load as exactly the save that was meant.

#include <gtest/gtest.h>

#include <string>

#include "marshal/save_image.h"
#include "support/ruby_save.h"

namespace tessaric::test {

// A save of three dumps: the party between two others, so a change that leaks out of the
// party's dump shows. `prelude` may name objects the party refers to ("a = [2, 3]; ").
inline std::string SaveOf(const std::string& party, const std::string& prelude = {}) {
    return prelude + "[Game_System.new, " + party + ", Game_System.new(\"after\")]";
}

// A party without one of its instance variables, so that its marker is absent.
inline std::string PartyWithout(const std::string& variable, const std::string& arguments = {}) {
    return "Game_Party.new(" + arguments + ").tap { |p| p.remove_instance_variable(:" + variable +
           ") }";
}

// Ruby loads the edited bytes as the very save that the expression builds: every dump and
// every field, not only the ones the edit meant to change.
inline void ExpectReadsAs(ByteView edited, const std::string& expectedRuby) {
    const std::string actual = DescribeSave(edited);
    ASSERT_EQ(actual.rfind("ERROR", 0), std::string::npos) << actual;
    EXPECT_EQ(actual, DescribeSave(BuildSave(expectedRuby)));
}

inline void ExpectFileReadsAs(const QString& path, const std::string& expectedRuby) {
    ExpectReadsAs(ReadBytes(path), expectedRuby);
}

}  // namespace tessaric::test
