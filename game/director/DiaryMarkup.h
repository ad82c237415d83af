#pragma once

#include <functional>
#include <string>

namespace Tesk
{

// Whether a script flag is set.
using DiaryFlagQuery = std::function<bool(const std::string& flag)>;
// The language text of an id; empty when it has none.
using DiaryTextLookup = std::function<std::string(const std::string& id)>;

// The markup a diary page shows: clue and suspect marker pages ("#CLUE_<name>",
// "#SUSPECT_LEFT_<d>", "#SUSPECT_RIGHT_<d>") expand into headings, pictures and texts; any other
// page text is its own markup.
std::string ExpandDiaryPage(const std::string& pageText, const DiaryFlagQuery& isSet,
                            const DiaryTextLookup& text);

// The suspect page heading: the first two "%d" of the text become known and total; the text is
// never used as a format, so other '%' signs stay as they are.
std::string FillSuspectCounts(const std::string& text, int known, int total);

// A picture name of the markup is a plain name below "Data/pics/": not empty, no "..", no ':' and
// not starting with '/' or '\'. Page texts come from the profile, so other names count as missing.
bool IsPlainPictureName(const std::string& name);

} // namespace Tesk
