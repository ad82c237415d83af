#include "Diary.h"
#include "DirectorServices.h"
#include "KivFile.h"
#include "Player.h"
#include "ProfileStore.h"
#include "SceneText.h"
#include "ScreenSelect.h"
#include "ScriptFile.h"
#include "ScriptKeyword.h"

#include <tinyxml.h>

#include <string>
#include <string_view>

namespace Tesk
{

namespace
{

bool IsSeparator(char c)
{
    return c == ' ' || c == ';';
}

// A missing attribute reads as empty.
const char* AttributeOf(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value != nullptr ? value : "";
}

} // namespace

void Player::RefuseLongSavedTexts(std::vector<ScriptStep>& steps, const char* file,
                                  const TiXmlElement& element)
{
    // A flag or a diary page is saved as one of the store's values; a longer one would come back
    // empty. The refused step stays in its place as one that does nothing, so the guard, ELSE or
    // DELAY before it still takes it and not the step after it.
    for (ScriptStep& step : steps)
    {
        const char* what = nullptr;
        std::size_t length = 0;
        if (step.mKind == SET)
            what = "SET flag", length = step.mArgument.size();
        else if (step.mKind == STORY)
            what = "STORY page", length = Diary::StoryPage(step.mArgument).size();
        else if (step.mKind == CLUE)
            what = "CLUE page", length = Diary::CluePage(step.mArgument).size();
        if (what == nullptr || length <= ProfileStore::kMaxTextLength)
            continue;
        Log(std::string(file) + ".xml line " + std::to_string(element.Row()) + ": " + what + " longer than " +
            std::to_string(ProfileStore::kMaxTextLength) + " characters refused");
        step = ScriptStep();
    }
}

bool Player::LoadScriptFile(const char* name, TiXmlDocument& document)
{
    std::string refusal;
    if (LoadScriptDocument(name, document, &refusal))
        return true;
    // A file that is there but cannot be taken leaves its screen without a script: say so.
    if (!refusal.empty())
        Log(std::string(name) + ".xml refused: " + refusal);
    return false;
}

bool Player::ParseCommand(const char* text, std::vector<ScriptStep>& out)
{
    if (text == nullptr)
        return false;
    out.clear();
    std::string_view rest(text);
    std::string word;
    for (;;)
    {
        std::size_t begin = 0;
        while (begin < rest.size() && IsSeparator(rest[begin]))
            ++begin;
        if (begin == rest.size())
            return true;
        std::size_t end = begin;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        std::string_view token = rest.substr(begin, end - begin);
        std::size_t equals = token.find('=');
        word.assign(token.substr(0, equals));
        ScriptStep& step = out.emplace_back();
        step.mKind = ParseScriptKeyword(word.c_str());
        if (step.mKind == 0)
            step.mArgument = word;
        else if (equals != std::string_view::npos)
            step.mArgument.assign(token.substr(equals + 1));
        rest.remove_prefix(end);
    }
}

bool Player::LoadScript(const char* name, int screenIndex)
{
    ScriptRecordList* records = RecordsOf(screenIndex);
    if (name == nullptr || records == nullptr)
        return false;
    TiXmlDocument document;
    if (!LoadScriptFile(name, document))
        return false;
    const TiXmlElement* items = document.FirstChildElement("items");
    if (items == nullptr)
        return false;
    for (const TiXmlElement* item = items->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item"))
    {
        auto record = std::make_unique<ScriptRecord>();
        record->mName = AttributeOf(item, "name");
        record->mScreenIndex = screenIndex;
        record->mNavBack = record->mName == "NAV_BACK";
        record->mDisplayName = MakeScriptCaption(record->mName);
        if (const char* script = item->Attribute("script"))
            ParseCommand(script, record->mSteps);
        RefuseLongSavedTexts(record->mSteps, name, *item);
        for (const TiXmlElement* action = item->FirstChildElement("action"); action != nullptr;
             action = action->NextSiblingElement("action"))
        {
            ScriptHandler& handler = record->mHandlers.emplace_back();
            handler.mName = AttributeOf(action, "name");
            handler.mKind = ParseScriptKeyword(handler.mName.c_str());
            ParseCommand(AttributeOf(action, "script"), handler.mSteps);
            RefuseLongSavedTexts(handler.mSteps, name, *action);
            handler.mTarget = AttributeOf(action, "target");
        }
        records->push_back(std::move(record));
    }
    BindScreenObjects(screenIndex);
    return true;
}

void Player::StartGame()
{
    if (mServices != nullptr)
        mServices->StartFade();
    mDelayed.clear();
    fHint = 1.0f;
    mScreenSelect.reset();
    mItems.clear();
    mHandlerDeletions.clear();
    mScreenSelect = std::make_unique<ScreenSelect>(mApp, this, mServices);
    mScreenSelect->mItemsScene =
        new KivFile(mServices != nullptr ? mServices->GetApp() : nullptr, "Items", false);

    // Without its list of screens the game would be a black, empty screen.
    TiXmlDocument document;
    std::string refusal;
    const bool read = LoadScriptDocument("all", document, &refusal);
    const TiXmlElement* scripts = read ? document.FirstChildElement("scripts") : nullptr;
    if (scripts == nullptr)
    {
        if (read)
            refusal = "it holds no scripts element";
        if (mServices != nullptr)
            mServices->ShowFatalError(
                refusal.empty() ? "The game's script file Data/Scripts/all.xml is missing."
                                : "The game's script file Data/Scripts/all.xml is damaged: " + refusal);
        return;
    }
    for (const TiXmlElement* script = scripts->FirstChildElement("script"); script != nullptr;
         script = script->NextSiblingElement("script"))
    {
        const char* name = AttributeOf(script, "name");
        if (SceneText::EqualsNoCase(name, "main"))
            continue;
        if (mScreenSelect->AddScreen(name, "") != nullptr)
            LoadScript(name, static_cast<int>(mScreenSelect->mScreens.size()) - 1);
    }
    LoadScript("main", -1);
}

} // namespace Tesk
