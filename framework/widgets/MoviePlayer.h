#pragma once
// The movie player a FlashWidget hosts, as the widget calls it, and what the player tells the
// widget back. No movie player exists on this platform: the factory installed by default creates
// none, so every widget runs without a control.

#include <memory>
#include <string>
#include <vector>

#include "DirectXResults.h"

namespace Tesk
{

class Graphics;
class Rect;

// The player's event numbers and the answer to an event nobody knows.
constexpr int kMovieEventCommand = 150;
constexpr int kMovieEventProgress = 1958;
constexpr int kMovieEventReadyStateChange = -609;
constexpr HRESULT kMovieEventMemberNotFound = MakeResult(0x80020003u);

// A rectangle as the player gives it: edges, right and bottom exclusive.
struct MovieRect
{
    int mLeft = 0;
    int mTop = 0;
    int mRight = 0;
    int mBottom = 0;
};

// One argument of a player event: a string, or a value of another type.
struct MovieEventArgument
{
    bool mIsString = false;
    std::string mText;
};

// What the cursor is while the player shows one.
enum class MovieCursor
{
    None,
    Arrow,
    Other,
};

class MoviePlayerSite
{
public:
    // An area of the player's object rectangle needs redrawing; null means all of it.
    virtual HRESULT InvalidateRect(const MovieRect* rect) = 0;
    virtual HRESULT InvalidateRegion() = 0;
    // Arguments are listed last first, as the player sends them.
    virtual HRESULT Invoke(int eventId, const std::vector<MovieEventArgument>& arguments) = 0;

protected:
    ~MoviePlayerSite() = default;
};

class MoviePlayer
{
public:
    virtual ~MoviePlayer() = default;

    virtual void SetWindowMode(const std::string& mode) = 0;
    virtual void SetObjectRects(const MovieRect& position, const MovieRect& clip) = 0;
    virtual void SetMovie(const std::string& path) = 0;
    virtual HRESULT Play() = 0;
    virtual void StopPlay() = 0;
    virtual void Rewind() = 0;
    virtual void GotoFrame(int frame) = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual bool IsPlaying() = 0;
    virtual int CurrentFrame() = 0;
    virtual void SetQuality(const std::string& quality) = 0;
    virtual void CallFrame(const std::string& target, int frame) = 0;
    virtual void CallLabel(const std::string& target, const std::string& label) = 0;
    virtual void SetVariable(const std::string& name, const std::string& value) = 0;
    virtual std::string GetVariable(const std::string& name) = 0;
    virtual std::string CurrentLabel(const std::string& target) = 0;
    // The major version in the upper 16 bits.
    virtual int Version() = 0;
    // Draws the movie into bounds on g, whose clip holds the area to redraw.
    virtual void Draw(Graphics* g, const Rect& bounds) = 0;
    // A window message with window-message coordinates (x in the low 16 bits, y in the high).
    virtual void WindowMessage(unsigned message, unsigned keyFlags, unsigned coordinates) = 0;
    virtual MovieCursor Cursor() = 0;
};

class MoviePlayerFactory
{
public:
    // A new player reporting to site, or null when none can be made.
    virtual std::unique_ptr<MoviePlayer> CreatePlayer(MoviePlayerSite* site) = 0;

protected:
    ~MoviePlayerFactory() = default;
};

// The installed factory; never null.
MoviePlayerFactory* GetMoviePlayerFactory();
// Installs a factory (not owned); null puts back the one that makes no player.
void SetMoviePlayerFactory(MoviePlayerFactory* factory);

} // namespace Tesk
