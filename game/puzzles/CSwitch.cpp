/*
 * Keeps two values for each tile, the face it should show (mTarget) and the face it shows now
 * (mFace). Clicks and Skip change only mTarget; Update moves mFace towards it and looks for the
 * finished board once nothing moves; Draw turns mFace into a rotation, an alpha and a choice of
 * picture. After the solve, Update drops and spins the tiles while mFade takes their alpha down.
 * The tile pictures are used only after IsInert has been asked.
 */
#include "CSwitch.h"

#include "ClassicRandom.h"
#include "HitAmong.h"
#include "KivFile.h"
#include "PuzzleKind.h"
#include "SceneObject.h"

#include <algorithm>
#include <string>

namespace
{

void SetRotation(Tesk::SceneObject* object, float degrees)
{
    object->mRotation = degrees;
    object->InvalidateQuad();
}

} // namespace

CSwitch::CSwitch(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CSwitch", scene, host)
{
    // The side stays fixed for the life of the board: it sets the direction of the turn and
    // whether mSecond or mThird is drawn as the second face.
    for (unsigned char& right : mTurnsRight)
    {
        // The first draw of each tile is not used; the second picks its side.
        Tesk::ClassicRand();
        right = static_cast<unsigned char>(Tesk::ClassicRand() & 1);
    }
    for (int tile = 0; tile < kTiles; ++tile)
    {
        auto i = static_cast<std::size_t>(tile);
        // The first row's first two tiles and the second row's first start on the second face.
        mFace[i] = tile == 0 || tile == 1 || tile == 4 ? 0.0f : 1.0f;
        mTarget[i] = mFace[i];
        std::string number = std::to_string(tile + 1);
        mFirst[i] = mFrame.Require((number + "_1").c_str());
        mSecond[i] = mFrame.Require((number + "_2").c_str());
        mThird[i] = mFrame.Require((number + "_3").c_str());
    }
    if (mFrame.IsInert())
        return;
    for (std::size_t i = 0; i < mFirst.size(); ++i)
    {
        mFirst[i]->mInvisible = 1;
        mSecond[i]->mHidden = 1;
        mThird[i]->mHidden = 1;
    }
}

bool CSwitch::SignsUnknown()
{
    return mFrame.AskDirector(PuzzleCondition::IfClear, "MIRRORSIGNS");
}

void CSwitch::MouseMove(int x, int y)
{
    mFrame.TrackPointer(x, y);
}

// Switches between exactly 0 and 1 and leaves mFace alone, so a tile clicked during its turn turns
// back from where it stands.
void CSwitch::Toggle(int tile)
{
    float& target = mTarget[static_cast<std::size_t>(tile)];
    target = target == 0.0f ? 1.0f : 0.0f;
}

void CSwitch::MouseDown(int x, int y, int)
{
    if (mSolved || mFrame.IsInert())
        return;
    if (mFrame.HitTest(x, y) < 0)
        return;
    if (SignsUnknown())
    {
        mFrame.ShowPuzzleTip("MIRRORSIGNS_CLUE");
        return;
    }
    int tile = HitAmong(mFrame, x, y, mFirst);
    if (tile < 0)
        return;
    // Tiles are numbered row by row, so the edge checks keep a flip from wrapping: tile 3 ends its
    // row and flips 3, 7 and 2, but not 4. On the starting board one click on tile 0 flips 0, 4
    // and 1, which solves it.
    int row = tile / kColumns;
    int column = tile % kColumns;
    Toggle(tile);
    if (row < kRows - 1)
        Toggle(tile + kColumns);
    if (row > 0)
        Toggle(tile - kColumns);
    if (column < kColumns - 1)
        Toggle(tile + 1);
    if (column > 0)
        Toggle(tile - 1);
    mFrame.PlaySound("TILE_BTN");
}

void CSwitch::Update(float elapsed)
{
    mFrame.BeginUpdate();
    if (mFrame.IsInert())
        return;
    if (mSolved)
    {
        mFade += elapsed * 0.01f;
        if (mFade > 1.0f)
        {
            mFade = 1.0f;
            return;
        }
        for (std::size_t i = 0; i < mFirst.size(); ++i)
        {
            // The move comes before SetRotation, whose InvalidateQuad then covers both changes.
            mFirst[i]->mY += elapsed * 4.0f;
            SetRotation(mFirst[i], mFirst[i]->mRotation + (mTurnsRight[i] != 0 ? elapsed : -elapsed));
        }
        return;
    }
    bool moved = false;
    // A full turn takes about 33 units of elapsed. The clamps below land exactly on the target,
    // which the equality tests here and in Draw rely on.
    float step = elapsed * 0.03f;
    for (std::size_t i = 0; i < mFace.size(); ++i)
    {
        if (mFace[i] == mTarget[i])
            continue;
        moved = true;
        if (mFace[i] < mTarget[i])
            mFace[i] = std::min(mFace[i] + step, mTarget[i]);
        else
            mFace[i] = std::max(mFace[i] - step, mTarget[i]);
    }
    // The frame in which the last tile arrives still counts as moving, so the report comes one
    // Update later.
    if (moved)
        return;
    if (std::all_of(mFace.begin(), mFace.end(), [](float face) { return face == 1.0f; }))
    {
        mSolved = true;
        mFrame.FireScreenHandler("SOLVED");
    }
}

void CSwitch::Draw(Tesk::Graphics* g)
{
    if (mFrame.IsInert())
        return;
    if (SignsUnknown() && mFrame.HitTest(mFrame.PointerX(), mFrame.PointerY()) >= 0)
        mFrame.ShowMagnifier();
    for (std::size_t i = 0; i < mFace.size(); ++i)
    {
        float face = mFace[i];
        bool right = mTurnsRight[i] != 0;
        Tesk::SceneObject* first = mFirst[i];
        if (face == 1.0f)
        {
            if (mSolved)
                first->mAlpha = 255.0f - mFade * 255.0f;
            else
                SetRotation(first, 0);
            first->Draw(g, nullptr, nullptr);
            continue;
        }
        if (face > 0)
        {
            // Half way through a turn to the right (face 0.5) the first face stands at -45 degrees
            // and the other at 45, drawn over it with alpha 127.5.
            SetRotation(first, right ? -(90.0f - 90.0f * face) : 90.0f - 90.0f * face);
            first->Draw(g, nullptr, nullptr);
        }
        Tesk::SceneObject* other = right ? mSecond[i] : mThird[i];
        SetRotation(other, right ? face * 90.0f : face * -90.0f);
        other->mAlpha = 255.0f - 255.0f * face;
        other->Draw(g, nullptr, nullptr);
    }
}

bool CSwitch::CanSkip()
{
    return !mSolved && !mFrame.IsInert() && !SignsUnknown();
}

bool CSwitch::Skip()
{
    mFrame.PlaySound("TILE_BTN");
    mTarget.fill(1.0f);
    // The caller reports now; the board reports once more when the tiles have turned.
    return false;
}

std::string CSwitch::GetInstructions()
{
    if (mSolved || mFrame.IsInert() || SignsUnknown())
        return std::string();
    return mFrame.GetString("MIRRORSIGNS_INSTRUCTIONS");
}
