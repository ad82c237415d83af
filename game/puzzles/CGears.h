#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

#include <memory>
#include <vector>

struct GearInfo
{
    // The red and the green gear never move.
    std::uint8_t fixed = 0;
    // +1 or -1 while driven, 0 while standing.
    float speed = 0;
    // Degrees added to the drawn rotation, so that meshing teeth line up.
    float phase = 0;
    float radius = 0;
    // Seconds of turning at speed 1, summed.
    float turned = 0;
    Tesk::SceneObject* object = nullptr;
};

struct GearRod
{
    Tesk::SceneObject* object = nullptr;
    GearInfo* occupant = nullptr;
    std::uint8_t usable = 1;
    float phase = 0;
};

// A board of sixteen rods and nine gears: the red gear turns by itself, the player carries the
// seven loose gears between rods until a chain of meshing gears turns the green one, which
// releases "MESSAGE_PART" for the screen's own script. The gears' places are kept in saved games.
class CGears : public Tesk::CEventListener
{
public:
    CGears(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    bool SaveState(Tesk::ProfileStore* store) override;
    bool LoadState(Tesk::ProfileStore* store) override;
    bool CanSkip() override;
    std::string GetInstructions() override;

    GearInfo* FindGearByName(const char* name) const;
    GearRod* FindRodByName(const char* name);
    GearRod* FindRodOfGear(const GearInfo* gear);
    int FindRodIndexOfGear(const GearInfo* gear) const;
    // Sets every gear's speed from the red one along the chains of meshing gears.
    void ComputeDrive();
    // A restored gear sits one pixel right of and below the rod's centre.
    void PutGearOnRod(const char* gearName, const char* rodName);

private:
    PuzzleFrame mFrame;
    std::vector<GearRod> mRods;
    std::vector<std::unique_ptr<GearInfo>> mGears;
    int mDragged = -1;
    Tesk::SceneObject* mStatic = nullptr;
    Tesk::SceneObject* mPanel = nullptr;
    Tesk::SceneObject* mMessage = nullptr;
    GearInfo* mGreen = nullptr;
    GearInfo* mRed = nullptr;
    int mGrabX = 0;
    int mGrabY = 0;
    float mClock = 0;

    void PlaceLooseGears();
    void PickUp(int x, int y);
    void PutDown();
    void Seat(GearInfo& gear, GearRod& rod, float offset);
};
