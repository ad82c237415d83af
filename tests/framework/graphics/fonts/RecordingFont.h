/*
 * Stands in for a real font in text tests: it draws no pixels, gives widths by counting
 * characters, and stores each non-empty run in drawing order for the test to read.
 */
#pragma once

#include "Color.h"
#include "Font.h"
#include "Rect.h"

#include <string>
#include <vector>

namespace TeskTest
{

// A font whose characters are all kCharWidth wide and that records every run it is asked to draw.
class RecordingFont : public Tesk::Font
{
public:
    static constexpr int kCharWidth = 10;

    struct Run
    {
        std::string text;
        int x;
        int y;
        Tesk::Color color;
    };
    std::vector<Run> mRuns;

    RecordingFont()
    {
        // Chosen apart from each other, so a mixed-up ascent, padding or height changes the
        // expected positions.
        mAscent = 12;
        mAscentPadding = 2;
        mHeight = 16;
        mLineSpacingOffset = 4;
    }

    int GetStringWidth(const std::string& text) override
    {
        return static_cast<int>(text.size()) * kCharWidth;
    }
    void DrawString(Tesk::Graphics*, int x, int y, const std::string& text, const Tesk::Color& color,
                    const Tesk::Rect&) override
    {
        // Empty runs are left out, so a colour code at the start of a text adds no entry.
        if (!text.empty())
            mRuns.push_back({text, x, y, color});
    }
    // The caller owns the copy, which also takes over the runs recorded so far.
    Tesk::Font* Duplicate() override { return new RecordingFont(*this); }

    std::string Joined() const
    {
        std::string all;
        for (const Run& run : mRuns)
            all += run.text;
        return all;
    }
};

} // namespace TeskTest
