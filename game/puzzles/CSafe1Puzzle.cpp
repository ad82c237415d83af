/*
 * Turns letter wheels by named buttons: MouseDown decodes the wheel and direction from the hit
 * object's name, steps the letter, then compares the wheels with mWord and reports. A wheel's
 * index ties its letter in mWheels to its place in kWheelX and in the word. The wheels never lock,
 * so a turn after the right word can report "UNSOLVED" again.
 */
#include "CSafe1Puzzle.h"

#include "ClassicRandom.h"
#include "DialText.h"
#include "KivFile.h"
#include "PuzzleCodes.h"
#include "PuzzleKind.h"
#include "ResourceIds.h"
#include "SceneObject.h"
#include "SceneText.h"

#include <cstring>

namespace
{

// Scene x of each wheel's letter.
constexpr std::array<int, 6> kWheelX = {392, 424, 462, 498, 538, 582};

bool IsButtonName(const char* name)
{
    return Tesk::SceneText::StartsWithNoCase(name, "button");
}

// The wheel a button turns: its eighth character '5' is the first wheel, '0' the sixth. -1 when
// the name is too short to hold the turn or the digit picks no wheel.
int WheelOf(const char* name)
{
    // In "button_3_1" the '3' gives 5 - 3 = 2, the third wheel; the length test also keeps name +
    // 9 in MouseDown within the string.
    if (std::strlen(name) < 10 || name[7] < '0' || name[7] > '5')
        return -1;
    return 5 - (name[7] - '0');
}

} // namespace

CSafe1Puzzle::CSafe1Puzzle(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleSafe1, scene), mFrame("CSafe1Puzzle", scene, host),
      mDoor(mFrame.Require("DOOR_CLOSED")), mWord(PuzzleCodes::kSafeWord)
{
    for (int& wheel : mWheels)
        wheel = 'A' + Tesk::ClassicRand() % 25;
    for (std::size_t i = 0; i < scene->mObjects.size(); ++i)
        if (IsButtonName(scene->GetObjectName(static_cast<unsigned>(i))))
            mButtons.Add(scene->mObjects[i].get());
}

void CSafe1Puzzle::Update(float)
{
    mFrame.BeginUpdate();
}

void CSafe1Puzzle::MouseDown(int x, int y, int)
{
    if (mFrame.IsInert())
        return;
    int index = mFrame.HitTest(x, y);
    if (index < 0)
        return;
    const char* name = mScene->GetObjectName(static_cast<unsigned>(index));
    int wheelIndex = WheelOf(name);
    if (!IsButtonName(name) || wheelIndex < 0)
        return;
    mButtons.Press(mScene->mObjects[static_cast<std::size_t>(index)].get());
    int& wheel = mWheels[static_cast<std::size_t>(wheelIndex)];
    // A lone "1" from the tenth character on turns forward, anything else backward; the ends wrap,
    // so 'Z' steps to 'A'.
    if (Tesk::SceneText::EqualsNoCase(name + 9, "1"))
        wheel = wheel == 'Z' ? 'A' : wheel + 1;
    else
        wheel = wheel == 'A' ? 'Z' : wheel - 1;
    mFrame.PlaySound("SAFE_BUTTON");
    bool spelt = true;
    // Only as many wheels as the word has letters count; the word must not be longer than mWheels.
    for (std::size_t i = 0; i < mWord.size(); ++i)
        spelt = spelt && mWheels[i] == mWord[i];
    mFrame.FireScreenHandler(spelt ? "SOLVED" : "UNSOLVED");
}

void CSafe1Puzzle::MouseUp(int, int, int)
{
    mButtons.ReleaseAll();
}

void CSafe1Puzzle::Draw(Tesk::Graphics* g)
{
    if (mFrame.IsInert())
        return;
    // The letters fade with both the door and the scene and reach about half opacity: two alphas
    // of 255 give 127.
    int alpha = static_cast<int>(mDoor->mAlpha * static_cast<float>(mScene->mAlpha) * 0.5f / 256.0f);
    for (std::size_t i = 0; i < mWord.size(); ++i)
        DrawDialText(g, Tesk::FONT_CORVANEMEDIUM, alpha, std::string(1, static_cast<char>(mWheels[i])),
                     mScene->mOriginX + kWheelX[i], mScene->mOriginY + 212 + 5 * static_cast<int>(i));
}
