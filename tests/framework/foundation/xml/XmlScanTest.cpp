#include "XmlScan.h"
#include "OnEverySimdLevel.h"
#include "SimdLevel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

using Tesk::XmlStops;

namespace
{

using Form = std::size_t (*)(const unsigned char*, std::size_t, const XmlStops&);

// The forms the active level allows, the dispatcher among them.
std::vector<std::pair<const char*, Form>> Forms()
{
    std::vector<std::pair<const char*, Form>> forms = {{"sse2", Tesk::XmlRunLengthSse2},
                                                       {"dispatched", Tesk::XmlRunLength}};
    if (Platform::ActiveSimdLevel() >= Platform::SimdLevel::Avx2)
        forms.emplace_back("avx2", Tesk::XmlRunLengthAvx2);
    if (Platform::ActiveSimdLevel() >= Platform::SimdLevel::Avx512)
        forms.emplace_back("avx512", Tesk::XmlRunLengthAvx512);
    return forms;
}

// The sets the reader scans with: control bytes and marks, marks only, one mark repeated, and a
// mark and a limit at the top of the byte range.
const XmlStops kStopSets[] = {
    {0x21, {'"', '<', '>', '='}},
    {0, {'"', '=', '\n', '\n'}},
    {0, {'>', '>', '>', '>'}},
    {0x80, {0xFF, 0xFF, 0xFF, 0xFF}},
};

void CheckAllForms(const std::string& text, const XmlStops& stops)
{
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t expected = Tesk::XmlRunLengthScalar(data, text.size(), stops);
    for (const auto& [name, form] : Forms())
        ASSERT_EQ(form(data, text.size(), stops), expected)
            << name << " on " << text.size() << " bytes, stops below " << int(stops.below);
}

} // namespace

TEST(XmlScanTest, ScalarFormStopsAtTheFirstStop)
{
    const XmlStops plain = kStopSets[0];
    EXPECT_EQ(Tesk::XmlRunLengthScalar(reinterpret_cast<const unsigned char*>("name=\"v\""), 8, plain), 4u);
    EXPECT_EQ(Tesk::XmlRunLengthScalar(reinterpret_cast<const unsigned char*>("ab c"), 4, plain), 2u);
    EXPECT_EQ(Tesk::XmlRunLengthScalar(reinterpret_cast<const unsigned char*>("caf\xE9!"), 5, plain), 5u);
    EXPECT_EQ(Tesk::XmlRunLengthScalar(reinterpret_cast<const unsigned char*>("a\0b"), 3, plain), 1u);
    // Without a limit a NUL is plain.
    EXPECT_EQ(Tesk::XmlRunLengthScalar(reinterpret_cast<const unsigned char*>("a\0b>"), 4, kStopSets[2]), 3u);
    EXPECT_EQ(Tesk::XmlRunLengthScalar(reinterpret_cast<const unsigned char*>(""), 0, plain), 0u);
}

// One stop placed at every offset across the 16-, 32- and 64-byte steps, among plain bytes that
// include the high ones a signed compare takes for small, and runs that end inside a step.
TEST(XmlScanTest, StopAtEveryStepEdge)
{
    TeskTest::OnEverySimdLevel([] {
        for (const XmlStops& stops : kStopSets)
        {
            const unsigned char stopBytes[] = {stops.marks[0], stops.marks[3], '\0', '\t', ' ', 0x7F, 0x80};
            for (std::size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 95, 127, 128, 129, 200})
            {
                std::string plain(length, 'x');
                for (std::size_t at = 0; at < length; at += 3)
                    plain[at] = static_cast<char>(0xA0 + at % 0x5F);
                CheckAllForms(plain, stops);
                for (std::size_t at = 0; at < length; ++at)
                    for (unsigned char stop : stopBytes)
                    {
                        std::string bytes = plain;
                        bytes[at] = static_cast<char>(stop);
                        CheckAllForms(bytes, stops);
                    }
            }
        }
    });
}

TEST(XmlScanTest, RandomRunsMatchTheScalarForm)
{
    TeskTest::OnEverySimdLevel([] {
        std::mt19937 random(83);
        for (int round = 0; round < 400; ++round)
        {
            std::string bytes(random() % 300, 'a');
            const unsigned density = random() % 40;
            for (char& c : bytes)
                c = random() % 1000 < density ? "\"<>=\n \t\0"[random() % 8]
                                              : static_cast<char>(0x21 + random() % 0xDF);
            for (const XmlStops& stops : kStopSets)
                CheckAllForms(bytes, stops);
        }
    });
}

// Each run ends against a page that cannot be read: a form that touched a byte past the run would
// fault here, for every length of the last step and with or without a stop in it.
TEST(XmlScanTest, NoByteIsReadPastTheRun)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* const mapped = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* const pages = static_cast<unsigned char*>(mapped);
    ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
    TeskTest::OnEverySimdLevel([&] {
        for (std::size_t length = 0; length <= 200; ++length)
            for (bool stopLast : {false, true})
            {
                unsigned char* const data = pages + page - length;
                std::fill(data, data + length, 'q');
                if (stopLast && length > 0)
                    data[length - 1] = '<';
                const std::size_t expected = Tesk::XmlRunLengthScalar(data, length, kStopSets[0]);
                ASSERT_EQ(expected, stopLast && length > 0 ? length - 1 : length);
                for (const auto& [name, form] : Forms())
                    ASSERT_EQ(form(data, length, kStopSets[0]), expected) << name << " on " << length;
            }
    });
    munmap(mapped, 2 * page);
}
