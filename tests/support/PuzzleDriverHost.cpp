#include "PuzzleDriverHost.h"

#include "KivFile.h"

void PuzzleDriverHost::FireScreenHandler(Tesk::KivFile* scene, const char* handlerName)
{
    mCalls.push_back(std::string(handlerName) + "@" + (scene != nullptr ? scene->mName : std::string()));
}

bool PuzzleDriverHost::AskDirector(PuzzleCondition condition, const char* name)
{
    switch (condition)
    {
    case PuzzleCondition::IfSet:
        return mFlags.contains(name);
    case PuzzleCondition::IfClear:
        return !mFlags.contains(name);
    case PuzzleCondition::IfClue:
        return mClues.contains(name);
    }
    return false;
}

void PuzzleDriverHost::ShowTip(const std::string& text)
{
    mCalls.push_back("tip " + text);
}

void PuzzleDriverHost::PlaySound(const char* name, float, float)
{
    mCalls.push_back(std::string("sound ") + name);
}

void PuzzleDriverHost::SetCursorByName(const char* name)
{
    mCalls.push_back(std::string("cursor ") + name);
}

std::string PuzzleDriverHost::GetString(const std::string& id)
{
    auto found = mStrings.find(id);
    return found != mStrings.end() ? found->second : std::string();
}

void PuzzleDriverHost::ShowDialog(const std::string& text, int, bool, bool, bool)
{
    mDialogShown = true;
    mCalls.push_back("dialog " + text);
}

bool PuzzleDriverHost::IsOverHud(int, int y)
{
    return y >= mHudTop;
}

void PuzzleDriverHost::LogLine(const std::string& text)
{
    mCalls.push_back("log " + text);
}

std::vector<std::string> PuzzleDriverHost::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> lines;
    for (const std::string& call : mCalls)
        if (call.starts_with(prefix))
            lines.push_back(call);
    return lines;
}

std::vector<std::string> PuzzleDriverHost::Reports() const
{
    std::vector<std::string> lines;
    for (const std::string& call : mCalls)
        if (call.find('@') != std::string::npos && call.find(' ') == std::string::npos)
            lines.push_back(call);
    return lines;
}
