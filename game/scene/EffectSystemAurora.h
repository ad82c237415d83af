#pragma once

namespace Tesk
{

class Image;

// What the aurora reads of its video beyond the SceneVideo calls: the two pictures that hold the
// last frames and the cross-fade between them. A video made for "aurora_borealis" by the scene
// video factory offers it when it keeps its frames in pictures.
class CrossFadeFrames
{
public:
    virtual ~CrossFadeFrames() = default;
    // The first picture; null before the first frame.
    virtual Image* GetFramePicture() = 0;
    // The second picture; null while the video keeps only one.
    virtual Image* GetSecondFramePicture() = 0;
    // Whether the next frame goes into the second picture.
    virtual bool UsesSecondPicture() = 0;
    // 0 when a frame arrives, rising toward 1.
    virtual float GetBlend() = 0;
};

} // namespace Tesk
