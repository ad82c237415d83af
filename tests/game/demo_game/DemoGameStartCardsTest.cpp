// The title cards the game shows as it starts speak of the story's start: none of them answers
// where the lady is, in the ending's own words or in others that would.
#include "StartCards.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{

const std::string kDemoData = std::string(TESK_TEST_DATA_DIR) + "/../../data";

std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The first group of every match of the pattern in the text.
std::string Matches(const std::string& text, const std::regex& pattern)
{
    std::string all;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        all += (*it)[1].str() + " ";
    return all;
}

// The lower-case words of a text.
std::set<std::string> Words(const std::string& text)
{
    std::set<std::string> words;
    std::string word;
    for (char c : text + " ")
        if (std::isalpha(static_cast<unsigned char>(c)))
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!word.empty())
        {
            words.insert(word);
            word.clear();
        }
    return words;
}

std::string Subtitles(const char* cutScene)
{
    return Matches(FileText(kDemoData + "/video/" + cutScene + ".xml"),
                   std::regex("<line name=\"([^\"]*)\""));
}

TEST(DemoGameStartCards, NoStartCardTellsTheEnding)
{
    const std::string ending = Subtitles("ending");
    ASSERT_FALSE(ending.empty());
    // What the player already knows at the start: the opening and the diary's first page.
    const std::string opening =
        Subtitles("intro") + Matches(FileText(kDemoData + "/shell/lang.xml"),
                                     std::regex("<string name=\"STORY_1\" val=\"([^\"]*)\""));
    ASSERT_NE(opening.find("did not come home"), std::string::npos);
    const std::set<std::string> known = Words(opening);
    // The ending's words the start does not already use, and the answers it gives in others.
    std::set<std::string> told = {"found", "rescued", "returned", "returns", "back", "again", "safely"};
    for (const std::string& word : Words(ending))
        if (word.size() >= 4 && known.count(word) == 0)
            told.insert(word);
    ASSERT_TRUE(told.count("gardener") == 1 && told.count("safe") == 1) << "the ending's words are read";

    ASSERT_GE(std::size(kStartCards), 2u);
    for (const StartCard& card : kStartCards)
        for (const std::string& word : Words(card.line))
            EXPECT_EQ(told.count(word), 0u)
                << card.picture << " \"" << card.line << "\" tells \"" << word << "\"";
}

} // namespace
