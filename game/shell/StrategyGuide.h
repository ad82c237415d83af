#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tesk
{

class Graphics;
class Image;

// A paragraph of a guide page: where it was last drawn is kept for hovering.
struct GuideBlock
{
    int mLink = -1;
    // 0 small font, 1 medium font (headings).
    int mStyle = 0;
    std::string mText;
    std::uint8_t mHovered = 0;
    int mY = 0;
    int mHeight = 0;
};

// A screenshot of a guide page, loaded when first drawn.
struct GuideShot
{
    GuideShot();
    ~GuideShot();
    GuideShot(GuideShot&&) noexcept;
    GuideShot& operator=(GuideShot&&) noexcept;

    // The size a shot is drawn at and answers clicks in.
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 100;

    int mX = 0;
    int mY = 0;
    std::uint8_t mHovered = 0;
    // Under "Data/SG/screens/"; a name that is not a plain file name is never loaded.
    std::string mFile;
    std::unique_ptr<Image> mPicture;
};

class GuidePage
{
public:
    ~GuidePage() { Clear(); }
    // Frees the screenshots and empties both lists.
    void Clear();

    std::vector<GuideBlock> mBlocks;
    std::vector<GuideShot> mShots;
};

using GuidePages = std::vector<std::unique_ptr<GuidePage>>;

// The screenshots that have a picture, each stretched to 160 x 100 in a column from (x, y) down,
// 110 apart, white-tinted at alpha and framed in grey (red while hovered); each records where it
// stands. A shot without a picture takes no room.
void DrawGuideShotColumn(Graphics* g, std::vector<GuideShot>& shots, int x, int y, int alpha);

// The pages of a guide document: page 0 is the contents, then every page of every chapter in
// order, each contents entry linking to the first page of its chapter. A text that cannot be
// read gives the contents page alone, empty, and false.
bool ParseGuide(const char* text, std::size_t size, GuidePages& pages);

} // namespace Tesk
