#pragma once

#include <string>

namespace Tesk
{

// What a FlashWidget tells its owner: the end of playback and the movie's commands.
class FlashWidgetListener
{
public:
    virtual void MovieEnded(int id) = 0;
    virtual void MovieCommand(int id, const std::string& command, const std::string& args) = 0;

protected:
    ~FlashWidgetListener() = default;
};

} // namespace Tesk
