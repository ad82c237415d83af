#pragma once
// An image slider: a track picture of three cells (one end, a repeated middle, the other end) and
// a thumb picture, with a value from 0.0 to 1.0 along the track.

#include "Widget.h"

namespace Tesk
{

class Image;
class SliderListener;

class Slider : public Widget
{
public:
    SliderListener* mListener;
    double mValue = 0.0;
    int mId;
    Image* mTrackImage;
    Image* mThumbImage;
    bool mDragging = false;
    int mGrabOffsetX = 0;
    int mGrabOffsetY = 0;
    bool mHorizontal = true;

    Slider(Image* track, Image* thumb, int id, SliderListener* listener);
    ~Slider() override;

    void Draw(Graphics* g) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUpAt(int x, int y) override;
    void MouseDrag(int x, int y) override;
    virtual void SetValue(double value);
    virtual bool HasTransparencies();

private:
    int ThumbWidth() const;
    int ThumbHeight() const;
    int ThumbX() const;
    int ThumbY() const;
    void DrawTrack(Graphics* g);
};

} // namespace Tesk
