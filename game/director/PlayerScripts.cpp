/*
 * Reads the game's XML scripts into records of steps and sets up a new game from them. StartGame
 * drops the old game, reads the list of screens, then adds each screen and loads its script in
 * turn, and loads the global script last. LoadScript turns every item element into a record, with
 * ParseCommand splitting the command texts and RefuseLongSavedTexts blanking steps whose text
 * could not be saved. Once all records exist, the cutscene names found in them are checked. A
 * failure on the way shows a fatal error and ends the setup there.
 */
#include "Diary.h"
#include "DirectorServices.h"
#include "KivFile.h"
#include "Player.h"
#include "ProfileStore.h"
#include "SceneRoster.h"
#include "SceneText.h"
#include "ScreenSelect.h"
#include "ScriptFile.h"
#include "ScriptKeyword.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace Tesk
{

namespace
{

// Both characters end a step and there is no quoting, so an argument cannot hold a space or a
// semicolon.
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

// The error box's text for a file the game cannot be made without; an empty refusal: not there.
std::string ScriptFileError(const std::string& name, const std::string& refusal)
{
    const std::string file = "The game's script file Data/Scripts/" + name + ".xml";
    return refusal.empty() ? file + " is missing." : file + " is damaged: " + refusal;
}

} // namespace

// The length measured is that of the text to be stored: the flag itself for SET, but the page
// built from the argument for STORY and CLUE, which can differ in length from what the script
// says. The element serves only to give the log its row.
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
        // A text of exactly kMaxTextLength still passes.
        if (what == nullptr || length <= ProfileStore::kMaxTextLength)
            continue;
        Log(std::string(file) + ".xml line " + std::to_string(element.Row()) + ": " + what + " longer than " +
            std::to_string(ProfileStore::kMaxTextLength) + " characters refused");
        step = ScriptStep();
    }
}

// Splits a command text into steps and replaces what was in the list. NAV=ROOM;TOP gives two
// steps, NAV with the argument ROOM and TOP with an empty one. An empty text gives an empty list
// and true; false comes only for a null text, and the list is then left untouched.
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
        // Only the first equals sign divides, so SET=A=B keeps A=B as its argument. Without one,
        // the whole token is the word.
        std::size_t equals = token.find('=');
        word.assign(token.substr(0, equals));
        ScriptStep& step = out.emplace_back();
        step.mKind = ParseScriptKeyword(word.c_str());
        // An unknown word is kept as the argument of a step of kind 0, and anything behind its
        // equals sign is dropped: FOO=1 leaves just FOO.
        if (step.mKind == 0)
            step.mArgument = word;
        else if (equals != std::string_view::npos)
            step.mArgument.assign(token.substr(equals + 1));
        rest.remove_prefix(end);
    }
}

// Appends the records of one script to a screen's list, or to the global one for index -1. A
// caller that passes a refusal gets the reason and has to report it; without one the reason goes
// to the log. An empty reason means the file is not there, and that is not logged.
bool Player::LoadScript(const char* name, int screenIndex, std::string* refusal)
{
    ScriptRecordList* records = RecordsOf(screenIndex);
    if (name == nullptr || records == nullptr)
        return false;
    TiXmlDocument document;
    std::string reason;
    const bool read = LoadScriptDocument(name, document, &reason);
    const TiXmlElement* items = read ? document.FirstChildElement("items") : nullptr;
    // Two failures meet here: a document that could not be read, which brings its own reason or
    // none, and one that was read but lacks its root element.
    if (items == nullptr)
    {
        if (read)
            reason = "it holds no items element";
        if (refusal != nullptr)
            *refusal = reason;
        else if (!reason.empty())
            Log(std::string(name) + ".xml refused: " + reason);
        return false;
    }
    for (const TiXmlElement* item = items->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item"))
    {
        // Each record is allocated on its own, so its address stays the same as the list grows.
        // Queued handler deletions keep plain pointers to records and depend on that.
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
    // Binding waits until the whole file is read, so that it sees all of the script's records
    // together.
    BindScreenObjects(screenIndex);
    return true;
}

// The order matters: the old state goes first, ScreenSelect must exist before screens are added,
// and a screen must be added before its script is loaded.
void Player::StartGame()
{
    if (mServices != nullptr)
        mServices->StartFade();
    // The old records are about to be destroyed. mHandlerDeletions points into them, so it has to
    // be emptied along with them.
    mDelayed.clear();
    fHint = 1.0f;
    mScreenSelect.reset();
    mItems.clear();
    mHandlerDeletions.clear();
    TeskAppBase* app = mServices != nullptr ? mServices->GetApp() : nullptr;
    if (const std::string fault = StageSceneFault(app, SceneStage::Game); !fault.empty())
    {
        ShowFatalError(fault);
        return;
    }
    mScreenSelect = std::make_unique<ScreenSelect>(mApp, this, mServices);
    mScreenSelect->mItemsScene = new KivFile(app, kItemsScene, false);

    // Without its list of screens the game would be a black, empty screen, and a screen the list
    // names without its script, its scene or the sheet of its objects would be one whose ways out
    // do nothing; skipped, every later screen would take its place in the saves.
    TiXmlDocument document;
    std::string refusal;
    const bool read = LoadScriptDocument("all", document, &refusal);
    const TiXmlElement* scripts = read ? document.FirstChildElement("scripts") : nullptr;
    if (scripts == nullptr)
    {
        if (read)
            refusal = "it holds no scripts element";
        ShowFatalError(ScriptFileError("all", refusal));
        return;
    }
    bool mainListed = false;
    for (const TiXmlElement* script = scripts->FirstChildElement("script"); script != nullptr;
         script = script->NextSiblingElement("script"))
    {
        const char* name = AttributeOf(script, "name");
        // The global script may be named in the list, but it must not become a screen or take up a
        // screen index. It is only noted here and loaded after the loop.
        if (SceneText::EqualsNoCase(name, "main"))
        {
            mainListed = true;
            continue;
        }
        std::string fault;
        if (mScreenSelect->AddScreen(name, "", &fault) == nullptr)
        {
            ShowFatalError(fault);
            return;
        }
        // The screen just added is the last one, so its index is the size less one: the third
        // screen gets 2.
        if (!LoadScript(name, static_cast<int>(mScreenSelect->mScreens.size()) - 1, &refusal))
        {
            ShowFatalError(ScriptFileError(name, refusal));
            return;
        }
    }
    // The global script is tried even when the list does not name it. Then a failure is merely
    // logged and the game goes on, whereas a listed one that fails is fatal.
    if (!LoadScript("main", -1, mainListed ? &refusal : nullptr) && mainListed)
    {
        ShowFatalError(ScriptFileError("main", refusal));
        return;
    }
    // This has to come last because the names are gathered from the steps of all loaded scripts.
    if (const std::string fault = CutSceneLayoutFault(app, CutSceneNames()); !fault.empty())
        ShowFatalError(fault);
}

// Gathers the arguments of INTRO and OVERLAY steps from records and their handlers, global ones
// first. Each name appears once, in the order first met. The comparison is exact, so two spellings
// that differ in case both stay. mScreenSelect must exist.
std::vector<std::string> Player::CutSceneNames() const
{
    std::vector<std::string> names;
    auto add = [&names](const std::vector<ScriptStep>& steps) {
        for (const ScriptStep& step : steps)
            if ((step.mKind == INTRO || step.mKind == OVERLAY) &&
                std::find(names.begin(), names.end(), step.mArgument) == names.end())
                names.push_back(step.mArgument);
    };
    auto addRecords = [&add](const ScriptRecordList& records) {
        for (const auto& record : records)
        {
            add(record->mSteps);
            for (const ScriptHandler& handler : record->mHandlers)
                add(handler.mSteps);
        }
    };
    addRecords(mItems);
    for (const ScreenRecord& screen : mScreenSelect->mScreens)
        addRecords(screen.mItems);
    return names;
}

void Player::ShowFatalError(const std::string& text)
{
    if (mServices != nullptr)
        mServices->ShowFatalError(text);
}

} // namespace Tesk
