// The factory installed by default: this platform has no movie player, so none is ever made and
// every FlashWidget runs without a control.

#include "MoviePlayer.h"

namespace Tesk
{

namespace
{

class NullMoviePlayerFactory : public MoviePlayerFactory
{
public:
    std::unique_ptr<MoviePlayer> CreatePlayer(MoviePlayerSite*) override { return nullptr; }
};

NullMoviePlayerFactory gNullFactory;
MoviePlayerFactory* gFactory = &gNullFactory;

} // namespace

MoviePlayerFactory* GetMoviePlayerFactory()
{
    return gFactory;
}

void SetMoviePlayerFactory(MoviePlayerFactory* factory)
{
    gFactory = factory != nullptr ? factory : &gNullFactory;
}

} // namespace Tesk
