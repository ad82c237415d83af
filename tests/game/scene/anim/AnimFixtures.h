#pragma once

#include "KivFile.h"
#include "KivFileWriter.h"
#include "SceneSounds.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace AnimTest
{

// A scene without files or application, filled from the writer's bytes.
std::unique_ptr<Tesk::KivFile> LoadScene(const Tesk::KivFileWriter& writer);

// A scene of one name "obj" with frames 0..frameCount-1 (rectangles 10 wide, 20 high) and one
// object at (100, 50) showing it.
std::unique_ptr<Tesk::KivFile> OneObjectScene(int frameCount);

// Records the scene sounds asked for while it lives; names in mMissing cannot be played.
class RecordingSounds : public Tesk::SceneSoundPlayer
{
public:
    std::vector<std::string> mPlayed;
    std::set<std::string> mMissing;

    RecordingSounds() { Tesk::SetSceneSoundPlayer(this); }
    ~RecordingSounds() override { Tesk::SetSceneSoundPlayer(nullptr); }

    bool PlaySound(const std::string& name) override
    {
        mPlayed.push_back(name);
        return mMissing.count(name) == 0;
    }
};

} // namespace AnimTest
