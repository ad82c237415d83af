/*
 * Builds three rounds of random flowers and waits for two with the same petals. Each flower is a
 * three-digit code, compared without regard to digit order. NewStage fills the round, MouseDown
 * tracks the selection and finds the pair, and Update moves on to the next round or reports the
 * solution. The single timer mBlink drives growth, the blinking of the selected flower and the
 * shrinking of the pair, so these parts depend on its exact values.
 */
#include "CFlowersPuzzle.h"

#include "ClassicRandom.h"
#include "Color.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MathConstants.h"
#include "PuzzleKind.h"
#include "ResourceIds.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// Counts of each digit among the last three of a code.
std::array<int, 10> DigitCounts(int code)
{
    std::array<int, 10> counts{};
    // Codes are never negative; the magnitude keeps the digits in range for any int.
    unsigned value = code < 0 ? 0u - static_cast<unsigned>(code) : static_cast<unsigned>(code);
    // Three passes are made whatever the value, so leading zeros count as petals: code 7 has two
    // of kind 0 and one of kind 7.
    for (int i = 0; i < 3; ++i)
    {
        ++counts[value % 10];
        value /= 10;
    }
    return counts;
}

// The stage number in place of the text's first "%d"; nothing else in the text is read as a
// format.
std::string WithStage(const std::string& text, int stage)
{
    std::size_t at = text.find("%d");
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + std::to_string(stage) + text.substr(at + 2);
}

} // namespace

CFlowersPuzzle::CFlowersPuzzle(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleFlowers, scene), mFrame("CFlowersPuzzle", scene, host)
{
    for (int d = 0; d < kPetalKinds; ++d)
        mPetals[static_cast<std::size_t>(d)] = mFrame.Require(("FLOWER_" + std::to_string(d + 1)).c_str());
    mPot = mFrame.Require("POT");
    if (mFrame.IsInert())
        return;
    for (Tesk::SceneObject* petal : mPetals)
        petal->mHidden = 1;
    mPot->mHidden = 1;
    NewStage();
}

bool CFlowersPuzzle::SameDigits(int a, int b)
{
    // Equal counts mean the same petals in any order, so 112 matches 121 but not 122.
    return a == b || DigitCounts(a) == DigitCounts(b);
}

int CFlowersPuzzle::FlowerX(int index)
{
    // Five flowers to a row: index 7 is column 2 of row 1 and stands at 532, 289.
    return 212 + 160 * (index % 5);
}

int CFlowersPuzzle::FlowerY(int index)
{
    return 149 + 140 * (index / 5);
}

void CFlowersPuzzle::NewStage()
{
    // Counted up before use, because the sizes below depend on it: the constructor's call makes
    // stage 1.
    ++mStage;
    mBlink = 0;
    mPairFound = false;
    mSelected = -1;
    mMatched = -1;
    mFlowers.clear();
    int kinds = mStage == 1 ? 5 : mStage == 2 ? 6 : mStage == 3 ? 8 : 4;
    for (int n = 0; n < kFlowers; ++n)
    {
        int tilt = Tesk::ClassicRand() % 40 - 20;
        int code = 0;
        // Tries 3, 6 or 9 times, by stage, for a code unlike those before it. If every try fails
        // the last code stays, so a round can hold more pairs than the copies made below.
        for (int attempt = 0; attempt < mStage * 3; ++attempt)
        {
            int units = Tesk::ClassicRand() % kinds;
            int tens = Tesk::ClassicRand() % kinds;
            int hundreds = Tesk::ClassicRand() % kinds;
            code = units + 10 * tens + 100 * hundreds;
            bool unique = std::none_of(mFlowers.begin(), mFlowers.end(),
                                       [code](const FlowerEntry& f) { return SameDigits(f.code, code); });
            if (unique)
                break;
        }
        mFlowers.push_back({code, tilt});
    }
    // Makes 4, 3 or 2 copies by stage. A draw of the same flower twice is repeated without being
    // counted. A later copy may undo an earlier pair, but the last one leaves two flowers alike,
    // so each round can be solved.
    for (int copies = 5 - mStage; copies > 0;)
    {
        int i = Tesk::ClassicRand();
        int j = Tesk::ClassicRand();
        i %= kFlowers;
        j %= kFlowers;
        if (i == j)
            continue;
        mFlowers[static_cast<std::size_t>(i)].code = mFlowers[static_cast<std::size_t>(j)].code;
        --copies;
    }
}

void CFlowersPuzzle::MouseDown(int x, int y, int)
{
    if (mFrame.IsInert() || mPairFound)
        return;
    int sx = mFrame.SceneX(x);
    int sy = mFrame.SceneY(y);
    for (int i = 0; i < kFlowers; ++i)
    {
        // Without this, a second click on the selected flower would match it with itself.
        if (i == mSelected)
            continue;
        long long dx = sx - FlowerX(i);
        long long dy = sy - FlowerY(i);
        // A click counts within 40 pixels of the centre. Flowers stand at least 140 apart, so one
        // click reaches at most one of them.
        if (dx * dx + dy * dy >= 1600)
            continue;
        mFrame.PlaySound("FLOWER");
        if (mSelected >= 0 && SameDigits(mFlowers[static_cast<std::size_t>(mSelected)].code,
                                         mFlowers[static_cast<std::size_t>(i)].code))
        {
            mMatched = i;
            mBlink = 1.0f;
            mPairFound = true;
        }
        else
        {
            mSelected = i;
            // Rounding up to a whole number finishes the growth of the other flowers and starts
            // the new selection in its dim phase: 0.4 becomes 1, and 3.7 becomes 4.
            mBlink = std::floor(mBlink + 1.0f);
        }
    }
}

void CFlowersPuzzle::Update(float elapsed)
{
    mFrame.BeginUpdate();
    if (mFrame.IsInert())
        return;
    float dt = elapsed * 0.01f;
    if (!mPairFound)
    {
        mBlink += dt;
        return;
    }
    // Held at 0 once there, so that the last pair stays gone rather than growing back mirrored.
    mBlink = std::max(0.0f, mBlink - dt);
    if (mBlink > 0)
        return;
    if (mStage < 3)
        NewStage();
    else if (!mReported)
    {
        mReported = true;
        mFrame.FireScreenHandler("SOLVED");
    }
}

void CFlowersPuzzle::DrawCaption(Tesk::Graphics* g)
{
    if (Tesk::FONT_CORVANESMALL == nullptr)
        return;
    std::string text = WithStage(mFrame.GetString("ROUND"), mStage);
    g->SetFont(Tesk::FONT_CORVANESMALL);
    // Screen pixels, as the caption belongs to the screen rather than to the scene.
    g->SetColor(Tesk::Color(0, 0, 0, 150));
    // The dark copy, one pixel right and down, must be drawn first to lie under the white text as
    // its shadow.
    g->DrawColorCodedString(text, 513, 16, -1, 0, true, 0, -1, -1);
    g->SetColor(Tesk::Color(255, 255, 255));
    g->DrawColorCodedString(text, 512, 15, -1, 0, true, 0, -1, -1);
}

void CFlowersPuzzle::Draw(Tesk::Graphics* g)
{
    if (mFrame.IsInert())
        return;
    DrawCaption(g);
    for (int i = 0; i < static_cast<int>(mFlowers.size()); ++i)
    {
        float scale = 100.0f;
        int grey = 255;
        if (!mPairFound)
        {
            // The selected flower changes shade every half second, while the others reach full
            // size in the first second and stay there.
            if (i == mSelected)
                grey = (static_cast<int>(mBlink * 2.0f) & 1) != 0 ? 255 : 155;
            else
                scale = std::min(100.0f, mBlink * 100.0f);
        }
        else if (i == mSelected || i == mMatched)
            scale = mBlink * 100.0f;
        const FlowerEntry& flower = mFlowers[static_cast<std::size_t>(i)];
        DrawFlower(g, FlowerX(i), FlowerY(i), flower.code, flower.tilt, scale, grey);
    }
}

// All flowers share one pot and ten petal pictures, and a code may use one kind three times. Each
// picture must therefore be drawn right after it is placed, before the next use moves it.
void CFlowersPuzzle::DrawFlower(Tesk::Graphics* g, int x, int y, int code, int tilt, float scale, int grey)
{
    mPot->mX = static_cast<float>(x - 20);
    mPot->mY = static_cast<float>(y + 20);
    mPot->InvalidateQuad();
    mPot->Draw(g, nullptr, nullptr);
    const int digits[3] = {code / 100 % 10, code / 10 % 10, code % 10};
    for (int i = 0; i < 3; ++i)
    {
        Tesk::SceneObject* petal = mPetals[static_cast<std::size_t>(digits[i])];
        // The tilt grows with the petal's number: the angles are 0, 120 + tilt and 240 + 2 * tilt.
        // The first petal ignores the tilt and, at full scale, stands 30 pixels below the centre.
        float angle = static_cast<float>(i * (tilt + 120)) * Tesk::kRadiansPerDegree;
        petal->mX = static_cast<float>(x - static_cast<int>(scale * (std::sin(angle) * -30.0f) / 100.0f));
        petal->mY = static_cast<float>(y - static_cast<int>(scale * (std::cos(angle) * -30.0f) / 100.0f));
        petal->mScale = scale;
        petal->mRed = grey;
        petal->mGreen = grey;
        petal->mBlue = grey;
        // A turned petal goes through its transformed quad on the 3D surface.
        petal->mRotation = g->mIs3D ? 0.01f : 0.0f;
        petal->InvalidateQuad();
        petal->Draw(g, nullptr, nullptr);
    }
}

bool CFlowersPuzzle::CanSkip()
{
    return !mFrame.IsInert();
}

std::string CFlowersPuzzle::GetInstructions()
{
    return CanSkip() ? mFrame.GetString("FLOWERS_PUZZLE_INSTRUCTIONS") : std::string();
}
