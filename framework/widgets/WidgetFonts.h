#pragma once
// The system fonts the stock widgets make for themselves when none was given.

namespace Tesk
{

class Font;
class TeskAppBase;

constexpr int kAnsiCharset = 0;
constexpr int kDefaultCharset = 1;

// "Arial Unicode MS" at the given size, plain; a new font owned by the caller.
Font* CreateWidgetFont(TeskAppBase* app, int pointSize, int charset);

} // namespace Tesk
