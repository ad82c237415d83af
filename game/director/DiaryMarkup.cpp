/*
 * Turns a stored page text into the markup that the layout reads. Clue and suspect markers expand
 * into tags, and other text passes through unchanged. The right suspect page also depends on the
 * flags and texts at the time of the call, so its markup has to be expanded again after a flag
 * changes.
 */
#include "DiaryMarkup.h"

#include "TextHelpers.h"

namespace Tesk
{

namespace
{

constexpr const char* kCluePrefix = "#CLUE_";
constexpr const char* kSuspectRightPrefix = "#SUSPECT_RIGHT_";
constexpr const char* kSuspectLeftPrefix = "#SUSPECT_LEFT_";
constexpr int kBulletsPerSuspect = 10;

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The suspect digit after the prefix; -1 when the marker ends there or holds no digit.
int SuspectDigit(const std::string& text, std::size_t prefixLength)
{
    if (text.size() <= prefixLength)
        return -1;
    // Just one character is read, so "#SUSPECT_LEFT_12" means suspect 1.
    const char digit = text[prefixLength];
    return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

std::string SuspectRightPage(int d, const DiaryFlagQuery& isSet, const DiaryTextLookup& text)
{
    int total = 0;
    int known = 0;
    // Indexed by bullet number from 1; entry 0 stays unused.
    bool bulletKnown[kBulletsPerSuspect + 1] = {};
    for (int k = 1; k <= kBulletsPerSuspect; ++k)
    {
        const std::string bullet = FormatString("PERSON%d_BULLET%d", d, k);
        // A bullet without a text counts neither as known nor in the total. If four bullets have
        // texts and two of those flags are set, the heading gets 2 and 4.
        if (text(bullet).empty())
            continue;
        ++total;
        bulletKnown[k] = isSet(bullet);
        known += bulletKnown[k] ? 1 : 0;
    }
    const bool identified = isSet(FormatString("PERSON%d", d));
    const std::string heading =
        identified ? FillSuspectCounts(text("PERSON0_DESC"), known, total) : text("PERSON0_DESC_NOCLUES");
    std::string markup = "[h1]" + heading + "[h0]";
    // Until the suspect is identified the page is a heading alone, even if some bullets are
    // already known.
    if (!identified)
        return markup;
    for (int k = 1; k <= kBulletsPerSuspect; ++k)
        if (bulletKnown[k])
            markup += FormatString("[br][text=PERSON%d_BULLET%d]", d, k);
    return markup;
}

} // namespace

std::string FillSuspectCounts(const std::string& text, int known, int total)
{
    std::string result;
    result.reserve(text.size() + 8);
    int filled = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // "%d of %d" with 3 and 7 becomes "3 of 7". A third "%d" is copied as it stands, and so is
        // a '%' at the very end.
        if (filled < 2 && text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd')
        {
            result += std::to_string(filled == 0 ? known : total);
            ++filled;
            ++i;
            continue;
        }
        result += text[i];
    }
    return result;
}

bool IsPlainPictureName(const std::string& name)
{
    // A '/' inside the name is allowed, so subfolders work, but ".." is refused anywhere, even in
    // "a..b".
    return !name.empty() && name.find("..") == std::string::npos && name.find(':') == std::string::npos &&
           name[0] != '/' && name[0] != '\\';
}

std::string ExpandDiaryPage(const std::string& pageText, const DiaryFlagQuery& isSet,
                            const DiaryTextLookup& text)
{
    if (StartsWith(pageText, kCluePrefix))
    {
        // "#CLUE_knife" shows the texts CLUE and knife as heading, then the picture knife and the
        // text knife_desc.
        const std::string name = pageText.substr(std::char_traits<char>::length(kCluePrefix));
        return "[h1][text=CLUE][text=" + name + "][h0][br][img=" + name + "][text=" + name + "_desc]";
    }
    if (StartsWith(pageText, kSuspectRightPrefix))
    {
        const int d = SuspectDigit(pageText, std::char_traits<char>::length(kSuspectRightPrefix));
        return d < 0 ? std::string() : SuspectRightPage(d, isSet, text);
    }
    if (StartsWith(pageText, kSuspectLeftPrefix))
    {
        const int d = SuspectDigit(pageText, std::char_traits<char>::length(kSuspectLeftPrefix));
        // A marker without a digit gives empty markup rather than its raw text.
        return d < 0 ? std::string()
                     : FormatString("[h1][text=PERSON%d][h0][br][img=person%d][text=PERSON%d_DESC]", d, d, d);
    }
    return pageText;
}

} // namespace Tesk
