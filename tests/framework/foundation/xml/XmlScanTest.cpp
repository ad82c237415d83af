#include "XmlScan.h"
#include "OnEverySimdLevel.h"
#include "SimdLevel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

using Form = std::uint64_t (*)(const unsigned char*, std::size_t);

// The forms the active level allows, the dispatcher among them.
std::vector<std::pair<const char*, Form>> Forms()
{
    std::vector<std::pair<const char*, Form>> forms = {{"sse2", Tesk::XmlRunEndsSse2},
                                                       {"dispatched", Tesk::XmlRunEnds}};
    if (Platform::ActiveSimdLevel() >= Platform::SimdLevel::Avx2)
        forms.emplace_back("avx2", Tesk::XmlRunEndsAvx2);
    if (Platform::ActiveSimdLevel() >= Platform::SimdLevel::Avx512)
        forms.emplace_back("avx512", Tesk::XmlRunEndsAvx512);
    return forms;
}

void CheckAllForms(const std::string& text)
{
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const std::uint64_t expected = Tesk::XmlRunEndsScalar(data, text.size());
    for (const auto& [name, form] : Forms())
        ASSERT_EQ(form(data, text.size()), expected) << name << " on " << text.size() << " bytes";
}

} // namespace

// The reference: every byte below 0x21 and the four marks, none of their neighbours, and nothing
// at or past 64 bytes or the end of the data.
TEST(XmlScanTest, ScalarFormMarksTheRunEnds)
{
    const auto ends = [](const std::string& text) {
        return Tesk::XmlRunEndsScalar(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    };
    EXPECT_EQ(ends(std::string("a b\"c<d=e>f\0g\x1Fh!i;j?k\x7Fl\x80m\xA0n\xFF", 28)), 0b10101010101010u);
    EXPECT_EQ(ends(std::string(64, 'x') + "<"), 0u);
    EXPECT_EQ(ends(std::string(63, 'x') + "<"), std::uint64_t{1} << 63);
    EXPECT_EQ(ends(std::string(64, ' ')), ~std::uint64_t{0});
    EXPECT_EQ(ends(std::string(5, ' ')), 0b11111u);
    EXPECT_EQ(ends(""), 0u);
}

// One end placed at every offset across the 16-, 32- and 64-byte steps, among plain bytes that
// include the high ones a signed compare takes for small, and data that ends inside a step.
TEST(XmlScanTest, EndAtEveryStepEdge)
{
    TeskTest::OnEverySimdLevel([] {
        const char endBytes[] = {'"', '<', '=', '>', '\0', '\t', '\n', ' ', 0x20};
        const char plainBytes[] = {
            '!', ';', '?', 0x7F, static_cast<char>(0x80), static_cast<char>(0xBC), static_cast<char>(0xFF)};
        for (std::size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 100})
        {
            std::string plain(length, 'x');
            for (std::size_t at = 0; at < length; at += 3)
                plain[at] = plainBytes[at % sizeof(plainBytes)];
            CheckAllForms(plain);
            for (std::size_t at = 0; at < length; ++at)
                for (char end : endBytes)
                {
                    std::string bytes = plain;
                    bytes[at] = end;
                    CheckAllForms(bytes);
                }
        }
    });
}

TEST(XmlScanTest, RandomBlocksMatchTheScalarForm)
{
    TeskTest::OnEverySimdLevel([] {
        std::mt19937 random(83);
        for (int round = 0; round < 2000; ++round)
        {
            std::string bytes(random() % 80, 'a');
            const unsigned density = random() % 100;
            for (char& c : bytes)
                c = random() % 100 < density ? "\"<>=\n \t\0"[random() % 8] : static_cast<char>(random());
            CheckAllForms(bytes);
        }
    });
}

// Each block ends against a page that cannot be read: a form that touched a byte past the data
// would fault here, for every length up to a whole block and past it.
TEST(XmlScanTest, NoByteIsReadPastTheData)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* const mapped = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* const pages = static_cast<unsigned char*>(mapped);
    ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
    TeskTest::OnEverySimdLevel([&] {
        for (std::size_t length = 0; length <= 70; ++length)
        {
            unsigned char* const data = pages + page - length;
            for (std::size_t at = 0; at < length; ++at)
                data[at] = at % 5 == 4 ? '<' : 'q';
            const std::uint64_t expected = Tesk::XmlRunEndsScalar(data, length);
            for (const auto& [name, form] : Forms())
                ASSERT_EQ(form(data, length), expected) << name << " on " << length;
        }
    });
    munmap(mapped, 2 * page);
}

// The level alone picks the form; the levels between have no form of their own and take the
// narrower one.
TEST(XmlScanTest, TheLevelAloneChoosesTheForm)
{
    TeskTest::OnEverySimdLevel([] {
        const Platform::SimdLevel level = Platform::ActiveSimdLevel();
        const Tesk::XmlRunEndsForm expected = level >= Platform::SimdLevel::Avx512 ? Tesk::XmlRunEndsAvx512
                                              : level >= Platform::SimdLevel::Avx2 ? Tesk::XmlRunEndsAvx2
                                                                                   : Tesk::XmlRunEndsSse2;
        EXPECT_EQ(Tesk::ActiveXmlRunEnds(), expected);
    });
}
