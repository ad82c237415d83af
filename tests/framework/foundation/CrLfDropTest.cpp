#include "CrLfDrop.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Tesk;

namespace
{

std::string Reference(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            out += bytes[i];
    return out;
}

using Form = char* (*)(char*, char*);

// The forms this processor runs; each must give the reference's bytes.
std::vector<std::pair<const char*, Form>> Forms()
{
    std::vector<std::pair<const char*, Form>> forms = {{"dispatch", DropCrOfCrLf},
                                                       {"sse2", DropCrOfCrLfSse2}};
    if (HasByteCompress())
        forms.emplace_back("compress", DropCrOfCrLfCompress);
    return forms;
}

void CheckAllForms(const std::string& bytes)
{
    const std::string expected = Reference(bytes);
    for (const auto& [name, form] : Forms())
    {
        // Exactly sized, so that a read or write past the run is caught by the sanitizer.
        std::vector<char> buffer(bytes.begin(), bytes.end());
        char* end = form(buffer.data(), buffer.data() + buffer.size());
        ASSERT_EQ(std::string(buffer.data(), end), expected) << name << " on " << bytes.size() << " bytes";
    }
}

} // namespace

// Pairs placed across the edges of the 16- and 64-byte steps, doubled and broken pairs, and a CR
// that ends the run (kept: the caller pairs it with the next read).
TEST(CrLfDropTest, PairsAtEveryStepEdge)
{
    for (size_t length : {0, 1, 2, 15, 16, 17, 18, 63, 64, 65, 66, 127, 128, 129, 200})
    {
        CheckAllForms(std::string(length, 'x'));
        for (size_t at = 0; at + 1 < length; ++at)
        {
            std::string bytes(length, 'x');
            bytes[at] = '\r';
            bytes[at + 1] = '\n';
            CheckAllForms(bytes);
        }
    }
    for (const char* text : {"\r", "\n", "\r\r\n", "\r\n\r\n", "\n\r", "a\r", "\r\n\r", "\r\r\r\n\n"})
    {
        CheckAllForms(text);
        CheckAllForms(std::string(63, 'y') + text + std::string(70, 'z'));
        CheckAllForms(std::string(64 - 1, 'y') + text);
    }
}

// Long runs with every density of CR and LF, from none to nothing else.
TEST(CrLfDropTest, RandomRunsMatchTheReference)
{
    std::mt19937 random(21);
    for (int density : {0, 1, 8, 50, 100})
        for (int round = 0; round < 20; ++round)
        {
            std::string bytes(random() % 700, 0);
            for (char& c : bytes)
            {
                const unsigned r = random() % 100;
                c = r < static_cast<unsigned>(density) ? (random() & 1 ? '\r' : '\n')
                                                       : static_cast<char>(random());
            }
            CheckAllForms(bytes);
        }
}
