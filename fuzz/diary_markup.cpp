// Expands a fuzzed page text with fuzzed flags and language texts, and lays the markup out with
// fixed metrics and pictures of sizes taken from their names: the layout must stay inside the
// column's numbers.
#include "DiaryLayout.h"
#include "DiaryMarkup.h"
#include "MemoryImage.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace
{

// Works out text sizes by arithmetic alone, so a layout depends on the input's numbers and not on
// a real font.
class Metrics : public Tesk::DiaryTextMetrics
{
public:
    explicit Metrics(int height) : mHeight(height) {}
    int FontHeight(Tesk::DiaryFont font) override
    {
        return font == Tesk::DiaryFont::Heading ? mHeight + 4 : mHeight;
    }
    int WrappedHeight(Tesk::DiaryFont, const std::string& text, int width, int lineSpacing) override
    {
        // Counts eight units a character: 80 characters at width 288 give 640 / 288 = 2, plus 1,
        // so three lines. Empty text still takes one line, and width must not be zero.
        return (static_cast<int>(text.size()) * 8 / width + 1) * lineSpacing;
    }

private:
    int mHeight;
};

class Content : public Tesk::DiaryPageContent
{
public:
    explicit Content(std::string texts) : mTexts(std::move(texts)) {}
    std::string Text(const std::string& id) override
    {
        // The hash decides, so an id gets the same answer each time it is asked for within a run.
        return std::hash<std::string>()(id) % 3 == 0 ? mTexts : "";
    }
    Tesk::Image* Picture(const std::string& name) override
    {
        const std::size_t hash = std::hash<std::string>()(name);
        if (!Tesk::IsPlainPictureName(name) || hash % 4 == 0)
            return nullptr;
        // The map owns the pictures, so a returned pointer holds only as long as this object
        // lives; a repeated name gets the same picture.
        auto& picture = mPictures[name];
        if (picture == nullptr)
        {
            picture = std::make_unique<Tesk::MemoryImage>();
            // Adding 1 keeps both sides above zero: hash 1501 gives width 302 and height 3.
            picture->Create(static_cast<int>(hash % 600) + 1, static_cast<int>(hash / 600 % 700) + 1);
        }
        return picture.get();
    }

private:
    std::string mTexts;
    std::map<std::string, std::unique_ptr<Tesk::MemoryImage>> mPictures;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t flagBits = data[0];
    const int fontHeight = data[1] % 64;
    const std::string input(reinterpret_cast<const char*>(data + 2), size - 2);
    // The first zero byte ends the page and the rest is the language text; without one, all of it
    // is page.
    const std::size_t split = input.find('\0');
    const std::string page = input.substr(0, split);
    Content content(split == std::string::npos ? std::string() : input.substr(split + 1));

    // A flag counts as set when its hash shares a bit with the first byte, so a zero byte clears
    // them all.
    const std::string markup = Tesk::ExpandDiaryPage(
        page, [&](const std::string& flag) { return (std::hash<std::string>()(flag) & flagBits) != 0; },
        [&](const std::string& id) { return content.Text(id); });
    Metrics metrics(fontHeight);
    Tesk::DiaryPageLayout layout;
    Tesk::LayOutDiaryPage(markup, {288, 107, (flagBits & 1) != 0}, metrics, content, layout);
    if (layout.mUsed > Tesk::DiaryColumn::kHeight || layout.mOffset < 0 || layout.mSqueeze <= 0 ||
        layout.mSqueeze > 1)
        std::abort();
    return 0;
}
