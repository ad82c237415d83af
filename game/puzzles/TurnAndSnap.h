#pragma once

#include <vector>

class PuzzleFrame;

namespace Tesk
{
class KivFile;
class SceneObject;
} // namespace Tesk

// Pieces turned about their centres by dragging, that snap to a multiple of 20 degrees once let
// go, at 100 degrees a second, with a sound at most once a second however many land.
class TurnAndSnap
{
public:
    explicit TurnAndSnap(const char* snapSound) : mSnapSound(snapSound) {}

    // The objects whose names begin with prefix (without case), marked as pieces; those that
    // stand at 0 are turned to 20..340.
    static std::vector<Tesk::SceneObject*> TakePieces(Tesk::KivFile* scene, const char* prefix);

    // One update of let-go pieces that win by all showing one angle: while they differ each
    // snaps; once they agree, aligned is set and they turn home together. True on the update that
    // finds them all at 0.
    bool SettleTogether(const std::vector<Tesk::SceneObject*>& pieces, float elapsed, bool toZero,
                        PuzzleFrame& frame, bool& aligned);

    // The piece hit at the screen point, if one of pieces, is held from now on.
    void GrabAt(const PuzzleFrame& frame, const std::vector<Tesk::SceneObject*>& pieces, int x, int y);
    // The held piece turns with the pointer's angle around its centre.
    void Drag(const Tesk::KivFile& scene, int x, int y);
    // The held piece is brought into 0..360 and let go.
    void Release();
    Tesk::SceneObject* Held() const { return mHeld; }

    // The sound pause runs down; elapsed in hundredths of a second.
    void Tick(float elapsed) { mSoundPause -= elapsed * 0.01f; }
    // One step of a let-go piece towards its multiple of 20; toZero turns it down to 0 instead.
    void Snap(Tesk::SceneObject& piece, float elapsed, bool toZero, PuzzleFrame& frame);

private:
    const char* mSnapSound;
    Tesk::SceneObject* mHeld = nullptr;
    float mGrabOffset = 0;
    float mSoundPause = 0;

    void Land(Tesk::SceneObject& piece, float angle, PuzzleFrame& frame);
};
