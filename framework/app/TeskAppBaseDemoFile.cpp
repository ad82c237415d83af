// The demo file: written when a recording application is destroyed, read by Init for playback.
#include "DemoFile.h"
#include "DemoNames.h"
#include "Folders.h"
#include "MersenneTwister.h"
#include "Paths.h"
#include "PlatformFiles.h"
#include "PlatformSystem.h"
#include "TeskAppBase.h"

namespace Tesk
{

void TeskAppBase::SetUpAppDataFolder()
{
    std::string folder = Platform::GetUserDataFolder();
    if (!mPublisherFolder.empty())
        folder += "/" + mPublisherFolder;
    SetAppDataFolder(folder + "/" + mProductName);
    mDemoFileName = PlaceDemoName(mDemoFileName);
}

bool TeskAppBase::WriteDemoFile()
{
    if (!mRecordingDemo)
        return false;
    DemoFileContents contents;
    contents.seed = mRunSeed;
    contents.productVersion = mProductVersion;
    contents.markers = mDemoMarkers;
    contents.length = mUpdateCount;
    contents.stream.assign(mDemoBuffer.mData.begin(), mDemoBuffer.mData.begin() + mDemoBuffer.GetByteCount());
    std::vector<uint8_t> bytes = BuildDemoFile(contents);

    MakeDirectories(ExtractFileDir(mDemoFileName, false));
    Platform::SafeFileWriter writer;
    if (writer.Open(mDemoFileName) && writer.Write(bytes.data(), bytes.size()) && writer.Commit())
        return true;
    Platform::DebugOutput("Could not write the demo file " + mDemoFileName + "\n");
    return false;
}

bool TeskAppBase::ReadDemoFile(std::string& error)
{
    Platform::FileInfo info;
    std::string bytes;
    if (!Platform::GetFileInfo(mDemoFileName, &info) || info.isDirectory)
    {
        error = "Demo file not found: " + mDemoFileName;
        return false;
    }
    // A file too large to be one of ours, a pipe or a device is not ours either.
    if (!Platform::ReadWholeFile(mDemoFileName, &bytes, MAX_DEMO_FILE_BYTES))
    {
        error = "Invalid demo file.";
        return false;
    }

    DemoFileContents contents;
    if (!ParseDemoFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mProductVersion,
                       contents, error))
        return false;
    mRunSeed = contents.seed;
    SeedRandom(static_cast<int>(mRunSeed));
    mDemoMarkers.splice(mDemoMarkers.end(), contents.markers);
    mDemoLength = contents.length;
    mDemoBuffer.Reset();
    mDemoBuffer.SetData(contents.stream);
    return true;
}

void TeskAppBase::StartDemoPlayback()
{
    if (!mPlayingDemo)
        return;
    std::string error;
    if (ReadDemoFile(error))
        return;
    mPlayingDemo = false;
    PopupA(error);
    DoExit(0);
}

} // namespace Tesk
