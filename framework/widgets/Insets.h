#pragma once

namespace Tesk
{

// Margins of a widget's hit area (and of dialog backgrounds and contents).
class Insets
{
public:
    int mLeft = 0;
    int mTop = 0;
    int mRight = 0;
    int mBottom = 0;

    Insets() = default;
    Insets(int left, int top, int right, int bottom) : mLeft(left), mTop(top), mRight(right), mBottom(bottom)
    {
    }
    Insets(const Insets&) = default;
    Insets& operator=(const Insets&) = default;
};

} // namespace Tesk
