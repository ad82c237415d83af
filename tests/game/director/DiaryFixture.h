#pragma once

#include "DirectorFixtures.h"
#include "MemoryImage.h"
#include "SceneSounds.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tesk
{
class Diary;
}

namespace DiaryTest
{

// Drawn pictures and scene objects may come out a step darker per channel: each channel of the
// pixel within 2 of the colour's.
::testing::AssertionResult Near(std::uint32_t pixel, std::uint32_t colour);

// A picture of one colour.
std::unique_ptr<Tesk::MemoryImage> FilledImage(int width, int height, std::uint32_t argb);

// The folder where the demo build paints the diary's pictures beside its description
// (data/director/scenes/diary.txt).
std::string DiaryArtFolder();
// A pixel of one of the diary's pictures there (the picture named without ".png").
std::uint32_t DiaryArtPixel(const std::string& picture, int x, int y);

// A game folder with the diary scene compiled as the demo build compiles it.
class DiaryFolder : public DirectorTest::GameFolder
{
public:
    DiaryFolder();
    // A one-colour picture Data/pics/<name>.png.
    void AddPicture(const std::string& name, int width, int height, std::uint32_t argb);

    // Empty when the scene compiled.
    std::string mCompileError;
};

// Records the named sounds the game plays, for its lifetime.
class SoundLog : public Tesk::SceneSoundPlayer
{
public:
    SoundLog() { Tesk::SetSceneSoundPlayer(this); }
    ~SoundLog() override { Tesk::SetSceneSoundPlayer(nullptr); }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;
    bool PlaySound(const std::string& name) override
    {
        mPlayed.push_back(name);
        return true;
    }

    std::vector<std::string> mPlayed;
};

// A bare application over the folder on the wide screen, with language texts.
struct DiaryApp : Tesk::TeskAppBase
{
    DiaryApp()
    {
        mWidth = 1280;
        mHeight = 800;
    }
    void Text(const std::string& id, const std::string& text)
    {
        SetString(id, std::wstring(text.begin(), text.end()));
    }
};

// The application's side over a bare application; suspect pages go to the diary when one is set.
class AppServices : public DirectorTest::FakeServices
{
public:
    explicit AppServices(Tesk::TeskAppBase* app) : mApp(app) {}
    Tesk::TeskAppBase* GetApp() override { return mApp; }

    Tesk::TeskAppBase* mApp;
};

} // namespace DiaryTest
