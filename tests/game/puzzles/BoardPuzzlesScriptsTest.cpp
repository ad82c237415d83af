/*
 * Checks that the fixture scripts of six puzzle close-ups agree with the puzzle registry and
 * follow one naming scheme. Each script is parsed, its first item must be INIT, and the puzzle
 * name taken from that item's script is looked up with FindPuzzleEntry. ScriptOf then fetches the
 * item's SOLVED and SKIP actions.
 */
#include "CreatePuzzle.h"
#include "ScriptFile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace
{

// The script attribute of the first element of that kind and name under parent; empty for none.
std::string ScriptOf(const TiXmlNode* parent, const char* kind, const char* name)
{
    // An element without a name is passed over. A match without a script yields an empty string,
    // because a std::string must not be built from a null pointer.
    for (const TiXmlElement* element = parent->FirstChildElement(kind); element != nullptr;
         element = element->NextSiblingElement(kind))
        if (const char* attribute = element->Attribute("name");
            attribute != nullptr && std::string(attribute) == name)
            return element->Attribute("script") != nullptr ? element->Attribute("script") : "";
    return {};
}

} // namespace

TEST(BoardPuzzleScripts, EachCloseUpStartsItsPuzzleAndSetsItsFlagWhenSolved)
{
    for (const std::string name : {"sokoban", "maze", "lock1", "lock2", "barndoor", "bricks"})
    {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(TESK_PUZZLE_FIXTURES_DIR) + "/scripts/puzzle_" + name + ".xml");
        std::ostringstream text;
        text << in.rdbuf();
        TiXmlDocument document;
        ASSERT_TRUE(Tesk::ParseScriptDocument(text.str(), document));
        const TiXmlElement* items = document.FirstChildElement("items");
        ASSERT_NE(items, nullptr);
        const TiXmlElement* init = items->FirstChildElement("item");
        ASSERT_NE(init, nullptr);
        EXPECT_STREQ(init->Attribute("name"), "INIT");
        std::string start = init->Attribute("script");
        // The 7 is the length of "PUZZLE=". Everything after it is taken, so the comparison below
        // also requires the puzzle's name to end the script.
        std::string puzzle = start.substr(start.rfind("PUZZLE=") + 7);
        EXPECT_EQ(puzzle, name);
        ASSERT_NE(FindPuzzleEntry(puzzle.c_str()), nullptr);
        EXPECT_NE(FindPuzzleEntry(puzzle.c_str())->make, nullptr);
        // The flag is the puzzle's name in capitals: "lock1" must set LOCK1_DONE.
        std::string flag = name;
        for (char& c : flag)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(ScriptOf(init, "action", "SOLVED").find("SET=" + flag + "_DONE"), std::string::npos);
        EXPECT_FALSE(ScriptOf(init, "action", "SKIP").empty());
    }
    // The barn door's handler makes the bolt passive, which is what stops the board.
    std::ifstream in(std::string(TESK_PUZZLE_FIXTURES_DIR) + "/scripts/puzzle_barndoor.xml");
    // Searched as plain text, so it does not matter which action holds the command.
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("DISABLE=BLOCK_1"), std::string::npos);
}
