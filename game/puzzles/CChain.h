#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

#include <vector>

struct ChainSegment
{
    // Degrees: 0 points to +x, 90 down the screen.
    int angle;
    int length;
};

struct ChainPoint
{
    int x;
    int y;
};

// A key dragged through a winding channel from its start to its end; straying more than 17
// pixels from the channel's centre line, or jumping along it, drops the key back at the start.
class CChain : public Tesk::CEventListener
{
public:
    CChain(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    bool CanSkip() override { return !mSolved && !mFrame.IsInert(); }
    std::string GetInstructions() override;

    struct SegmentHit
    {
        float distance;
        // Where along the segment the nearest point lies, 0 at its start; not clamped.
        float t;
    };
    struct PathHit
    {
        float position;
        float distance;
    };

    static SegmentHit SegmentDistance(ChainPoint p, ChainPoint a, ChainPoint b);
    PathHit NearestOnPath(int x, int y) const;
    // The angle of the segment at that fraction of the path; false past its end.
    bool PointAtFraction(float fraction, ChainPoint& point, int& angle) const;
    void ResetKey();

    float TotalLength() const { return mTotal; }
    // The segments' ends, from the start point on.
    const std::vector<ChainPoint>& Vertices() const { return mVertices; }

private:
    PuzzleFrame mFrame;
    std::vector<ChainSegment> mPath;
    std::vector<ChainPoint> mVertices;
    float mTotal = 0;
    bool mSolved = false;
    Tesk::SceneObject* mTop;
    Tesk::SceneObject* mBottom;
    bool mHeld = false;
    float mLastPosition = 0;
    float mTargetAngle = 0;
};
