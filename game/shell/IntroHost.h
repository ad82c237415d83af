#pragma once

namespace Tesk
{

// What a cut-scene asks of the game application and its top-level widget beyond the framework's
// application object. The game application registers itself; without a host the calls do nothing
// (tests and tools run cut-scenes without a board).
class IntroHost
{
public:
    virtual ~IntroHost() = default;
    // Restarts the board's fade from black for the requester.
    virtual void StartFade(const void* requester) = 0;
    // Shows the board's cursor drawn from the named cursor-scene object; null hides it.
    virtual void SetCursorByName(const char* name) = 0;
};

void SetIntroHost(IntroHost* host);
// Null while none is registered.
IntroHost* GetIntroHost();

} // namespace Tesk
