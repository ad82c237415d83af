// The demo file: written when the recording ends, read by Init for playback.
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
    // The stream ends with a record at the last update, so that a reader can tell a recording
    // that idled to its end from one cut short.
    DemoWriteEndRecord();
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
                       mDemoFileName, contents, error))
        return false;
    mRunSeed = contents.seed;
    SeedRandom(static_cast<int>(mRunSeed));
    mDemoMarkers.splice(mDemoMarkers.end(), contents.markers);
    mDemoLength = contents.length;
    mDemoBuffer.Reset();
    mDemoBuffer.SetData(contents.stream);
    return true;
}

bool TeskAppBase::FinishDemoRecording()
{
    if (!mRecordingDemo)
        return true;
    const bool written = WriteDemoFile();
    mRecordingDemo = false;
    return written;
}

// A demo that cannot be played, or recorded where it is asked for, ends the run at once as a
// failure: nobody plays or records for nothing.
void TeskAppBase::StartDemo()
{
    std::string error;
    if (mPlayingDemo && !ReadDemoFile(error))
    {
        mPlayingDemo = false;
        PopupA(error);
        DoExit(1);
    }
    if (mRecordingDemo)
    {
        MakeDirectories(ExtractFileDir(mDemoFileName, false));
        Platform::SafeFileWriter probe;
        if (!probe.Open(mDemoFileName))
        {
            mRecordingDemo = false;
            PopupA("Could not write the demo file " + mDemoFileName + ": " + probe.FailureReason());
            DoExit(1);
        }
    }
}

} // namespace Tesk
