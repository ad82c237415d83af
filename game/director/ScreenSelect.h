#pragma once

#include "CEventListener.h"
#include "Rect.h"
#include "ScreenRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tesk
{

class Diary;
class DirectorServices;
class EffectSystem;
class GameApp;
class Graphics;
class Image;
class KivFile;
class MemoryImage;
class ParticleEmitter;
class ProfileStore;
class Player;
class SceneObject;
class ScriptRecord;

// An achievement notice on display.
struct AchievementNotice
{
    std::int32_t mIndex = 0;
    float mTime = 0;
};

// The game screen: every location of a running game, the one shown, the bottom panel, the
// inventory pictures, the help arrow, the text boxes and the diary. Owned by the Player.
class ScreenSelect : public CEventListener
{
public:
    static constexpr int kKindCode = 4;
    // Five finds within ten seconds of the first earn achievement 4.
    static constexpr int kQuickFinds = 5;
    static constexpr int kQuickFindSeconds = 10;

    EffectSystem* mEffects = nullptr;
    std::uint8_t mRain = 0;
    float mRainClock = 0;
    float mRainAmount = 0;
    MemoryImage* mZoomImage = nullptr;
    float mZoom = 0.2f;
    std::uint8_t mZoomingOut = 0;
    std::int32_t mZoomFromX = 0;
    std::int32_t mZoomFromY = 0;
    // Drawn by the services' notice window (DrawAchievementNotice), which is made on demand and
    // closed with the last notice (CloseNoticeWindow): the extras window belongs to the shell.
    std::vector<AchievementNotice> mAchievementNotices;
    Diary* mDiary = nullptr;
    std::uint8_t mDiaryOpen = 0;
    std::vector<ScreenRecord> mScreens;
    KivFile* mItemsScene = nullptr;
    KivFile* mTipScene = nullptr;
    float mHelpClock = 0;
    std::int32_t mActiveScreen = 0;
    // -1 until the first change of screen.
    std::int32_t mPreviousScreen = -1;
    std::string mClueName;
    Image* mCluePicture = nullptr;
    std::int32_t mClueReturnX = 0;
    std::int32_t mClueReturnY = 384;
    float mClueFlight = 0;
    std::uint8_t mClueClickPending = 0;
    float mClueClock = 0;
    Image* mSuspectFront = nullptr;
    Image* mSuspectBack = nullptr;
    std::string mSuspectName;
    float mSuspectFlip = 0;
    std::uint8_t mSuspectClickPending = 0;
    float mSuspectClock = 0;
    std::uint8_t mOverLeftArrow = 0;
    std::uint8_t mOverRightArrow = 0;
    std::uint8_t mOverHintButton = 0;
    std::uint8_t mHintPressed = 0;
    std::uint8_t mOverDiaryButton = 0;
    std::uint8_t mDiaryPressed = 0;
    std::uint8_t mOverMenuButton = 0;
    std::uint8_t mMenuPressed = 0;
    std::uint8_t mOverOkButton = 0;
    std::uint8_t mOkPressed = 0;
    float mMissPenalty = 0;
    std::int32_t mMissX = 0;
    std::int32_t mMissY = 0;
    float mMissHeat = 0;
    std::int32_t mFindCount = 0;
    float mFindClock = 0;
    std::int32_t mSlotWidth = 80;
    std::uint8_t mBoxUp = 0;
    std::int32_t mBoxTag = -1;
    std::uint8_t mBoxHasOk = 0;
    float mBoxAlpha = 0;
    float mPanelSlide = 0;
    std::int32_t mBoxGrow = 20;
    std::int32_t mBoxWidth = 400;
    std::int32_t mBoxHeight = 300;
    Rect mBoxClickRect;
    std::uint8_t mTalkPending = 0;
    std::string mBoxText;
    std::uint8_t mBoxCloseRequested = 0;
    std::uint8_t mLeaveRequested = 0;
    std::int32_t mInventoryPos = 0;
    std::uint8_t mShowItemLabel = 1;
    std::uint8_t mGuiVisible = 1;
    std::uint8_t mFadeStep = 0;
    std::uint8_t mItemsFlying = 0;
    float mFlyClock = 0;
    Image* mFlashlightRay = nullptr;
    Image* mFlashlightSpot = nullptr;
    Image* mFlashlightSpotInv = nullptr;
    float mHoLeaveTimer = 0;
    // The objects of "gui_panel" found by name (null when the scene lacks one).
    SceneObject* mCorner1 = nullptr;
    SceneObject* mCorner2A = nullptr;
    SceneObject* mCorner2 = nullptr;
    SceneObject* mCorner3 = nullptr;
    SceneObject* mCorner4 = nullptr;
    SceneObject* mLeftCorner = nullptr;
    SceneObject* mRightCorner = nullptr;
    SceneObject* mLeftLamp = nullptr;
    SceneObject* mRightLamp = nullptr;
    SceneObject* mLeft = nullptr;
    SceneObject* mRight = nullptr;
    SceneObject* mTop = nullptr;
    SceneObject* mBottom = nullptr;
    SceneObject* mClose = nullptr;
    SceneObject* mClosePressed = nullptr;
    SceneObject* mHintHighlight = nullptr;
    SceneObject* mHintPressedObject = nullptr;
    SceneObject* mHint = nullptr;
    SceneObject* mHintButtonHighlight = nullptr;
    SceneObject* mHintButtonPressed = nullptr;
    SceneObject* mHintButton = nullptr;
    SceneObject* mHintEmptyHighlight = nullptr;
    SceneObject* mHintEmptyPressed = nullptr;
    SceneObject* mHintEmpty = nullptr;
    SceneObject* mDiaryHighlight = nullptr;
    SceneObject* mDiaryPressedObject = nullptr;
    SceneObject* mDiaryButton = nullptr;
    SceneObject* mMenuHighlight = nullptr;
    SceneObject* mMenuPressedObject = nullptr;
    SceneObject* mMenu = nullptr;
    SceneObject* mOkHighlight = nullptr;
    SceneObject* mOkPressedObject = nullptr;
    SceneObject* mOk = nullptr;
    SceneObject* mSlot = nullptr;
    SceneObject* mLeftArrow = nullptr;
    SceneObject* mLeftArrowHighlight = nullptr;
    SceneObject* mRightArrow = nullptr;
    SceneObject* mRightArrowHighlight = nullptr;
    SceneObject* mPanelObject = nullptr;
    SceneObject* mGuideHighlight = nullptr;
    SceneObject* mGuidePressedObject = nullptr;
    SceneObject* mGuide = nullptr;
    SceneObject* mDiaryFrames[16] = {};
    SceneObject* mHintFrames[3] = {};
    SceneObject* mHearts[7] = {};
    SceneObject* mBlood = nullptr;
    SceneObject* mSnakes = nullptr;
    SceneObject* mWingLeft = nullptr;
    SceneObject* mWingRight = nullptr;
    SceneObject* mHeartShadow = nullptr;
    SceneObject* mLensFlare = nullptr;
    SceneObject* mTasks = nullptr;
    SceneObject* mLeftTask = nullptr;
    SceneObject* mLeftTaskActive = nullptr;
    SceneObject* mRightTask = nullptr;
    SceneObject* mRightTaskActive = nullptr;
    std::uint8_t mOverGuide = 0;
    std::uint8_t mGuidePressed = 0;
    float mGearAngle = 0;
    float mDiaryBadge = 0;
    float mHintFrame = 0;
    std::uint8_t mTasksOpen = 0;
    std::uint8_t mOverTasks = 0;
    std::uint8_t mOverTaskLeft = 0;
    std::uint8_t mOverTaskRight = 0;
    std::uint8_t mDiaryRequested = 0;
    std::int32_t mTaskPage = 0;
    KivFile* mFrameSmall = nullptr;
    KivFile* mFrameBig = nullptr;
    KivFile* mPencil = nullptr;
    std::uint8_t mDiaryLocked = 0;
    std::uint8_t mDiaryEnabled = 1;
    float mBlackAlpha = 0;
    // Seconds, set by a story page and by the clue and suspect flights, counted down by the
    // update, cleared when the diary opens.
    float mStoryTimer = 0;
    static constexpr float kStoryTimerSeconds = 4;
    std::int32_t mHoveredItem = -1;
    std::string mTipText;
    std::string mLabelText;
    float mLabelX = 0;
    float mLabelY = 0;
    float mTipTime = 0;
    float mLabelTime = 0;
    std::uint8_t mZoomLeaving = 0;
    std::uint8_t mTipShown = 0;
    std::uint8_t mSfxFlag = 0;
    std::uint8_t mNothingTips = 1;
    std::uint8_t mQuitToMenu = 0;
    float mClock = 0;
    Image* mGearImage = nullptr;
    Image* mFlareImage = nullptr;
    Image* mSmallTipImage = nullptr;
    std::uint8_t mShowGear = 0;
    std::uint8_t mSpawnFrame = 0;
    std::uint8_t mSpawnFrameDone = 0;
    float mSpawnClock = 0;
    float mScrollX = 0;
    std::int32_t mMouseX = 0;
    std::int32_t mMouseY = 0;
    ParticleEmitter* mEmitter = nullptr;
    GameApp* mApp;
    Player* mPlayer;
    KivFile* mPanel = nullptr;
    ScriptRecord* mHeldItem = nullptr;
    SceneObject* mCarriedPart = nullptr;
    float mHeldDelay = 0;

    // services: the application's side (scenes load their pictures through it).
    ScreenSelect(GameApp* app, Player* player, DirectorServices* services);
    ~ScreenSelect() override;
    ScreenSelect(const ScreenSelect&) = delete;
    ScreenSelect& operator=(const ScreenSelect&) = delete;

    // Reads the scene and appends a screen of that name in upper case; null (nothing added, fault
    // says why) when the screen could be neither used nor left (SceneFileFault).
    ScreenRecord* AddScreen(const char* name, const char* parent, std::string* fault);
    // Exact name; -1 when none.
    int FindScreen(const char* name) const;
    int FindScreenByScene(const KivFile* scene) const;
    // The shown screen; null when mActiveScreen is not a screen index.
    ScreenRecord* GetActiveScreen();
    void StopBursts(bool items, bool screen);
    // Drops the held item; a scene object carried as its pointer picture goes back home.
    void ReleaseHeldItem();
    // Every screen's background picture goes; the scenes load their pictures again when drawn.
    void ReleaseSceneImages();
    // A text box is up or an object of the "Tip" scene is visible.
    bool IsHelpShown() const;
    // The curved path on which the item's picture flies to its inventory slot.
    void LaunchItemFlight(ScriptRecord* item);

    // Changes the location shown; an index that is no screen does nothing.
    void GoToScreen(int index);
    // Where NAV=PREV leads: the screen the shown one was entered from; -1 when none.
    int ReturnScreen();

    void ShowDialog(const std::string& text, int, int tag, bool force, bool talk, bool found);
    // Ends the box: its follow-up handlers run and the queued items are handed out.
    void FinishDialog();
    void ShowTip(const std::string& text, float = 0);
    void ShowItemLabel(const std::string& text, float x, float y);

    // The tutorial help and the achievements (filled with the game input).
    void CloseHelp(bool fade);
    void ShowHelp(int id, int x, int y, int angle, int layer);
    void GrantAchievement(int index, bool notify);

    int ScreenWidth() const;
    int ScreenHeight() const;
    DirectorServices* Services() const { return mServices; }

    // The game input.
    void MouseMove(int x, int y) override;
    void KeyChar(char key) override;
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    bool IsOverHud(int x, int y);
    // The panel picture's centre line, where the last frame placed it; its labels and slots and
    // the puzzles' buttons hang from it.
    float PanelY() const;
    // The bottom panel area of the active screen (the list picture, the base panel or the
    // puzzle's own).
    bool IsOverPanel(int x, int y);
    void UpdateHover(int x, int y);
    void ClickHud(int x, int y);
    // Acts on the panel buttons pressed and now released.
    void UseHint();
    // The hint button's own act, once released over it: the skip of a puzzle that can be
    // skipped, else a hint.
    void GiveHint(ScreenRecord& screen);
    void UpdateAchievementNotices(float elapsed);
    void DrawAchievementNotices(Graphics* g);

    // Every frame of play.
    // elapsed in hundredths of a second.
    void Update(float elapsed) override;
    // The skippable puzzle's recharge, part of Update; dt in seconds.
    void UpdateSkipCharge(ScreenRecord* active, float dt);
    void Draw(Graphics* g) override;
    void DrawHud(Graphics* g);
    // null when no item is on its way to the strip (aboveOnly: only flights still above the panel).
    ScriptRecord* FindFlyingItem(bool aboveOnly);
    bool HasUsableItem();

    // Saving and loading a game.
    bool SaveState(ProfileStore* store) override;
    // False, nothing read, when the game was saved by another version of the save format.
    bool LoadState(ProfileStore* store) override;
    // The store's saved game is of the version this game loads.
    static bool IsSavedVersionSupported(const ProfileStore& store);

    // The clue picture and the suspect card.
    // dt in seconds; the clue's animation runs first, the card waits for it.
    void UpdateClueAndSuspect(float dt);
    void DrawClueAndSuspect(Graphics* g);

private:
    void FindPanelObjects();
    void LoadPictures();
    // Steps of a change of screen.
    void CountLoadedPixels(ScreenRecord& screen);
    void ChangeScreen(int index);
    void EnterScreen();
    void PlaceLayers(ScreenRecord& screen);
    void RunInitHandler(ScreenRecord* screen, const char* handler, bool instant);
    // What a saved game keeps to leave its screen as the running game would: the screen a
    // close-up being left goes to, the screens entered from along the way back, and the point a
    // close-up zooms back into.
    bool IsScreen(int index) const;
    int SavedScreen();
    void SaveWayBack(ProfileStore* store, int saved);
    // Following the way back from the screen as the player would reaches a location: each step
    // names a screen, and a close-up is left for a close-up only to its parent.
    bool LeadsOut(int screen) const;
    // Before the saved screen is entered again; screens: the saved screens that are still built.
    void LoadCameFrom(ProfileStore* store, int screens);
    // After it is entered.
    void LoadZoomOrigin(const ProfileStore& store);
    void PlaySound(const char* name);

    // The game input's own steps: panel hits, the inventory pick-up, the scene clicks and the
    // hints.
    // Alpha (0..255) of a panel object's picture at the screen point; 0 for a missing object.
    int PanelAlpha(SceneObject* object, int x, int y) const;
    bool IsPanelHit(SceneObject* object, int x, int y) const { return PanelAlpha(object, x, y) > 0; }
    bool IsBoardFading() const;
    void PressTaskPages(int x, int y);
    void PressBox(int x, int y);
    void PressCloseUpFrame(ScreenRecord& screen, int x, int y);
    void PressScene(ScreenRecord& screen, int x, int y, int clickCount);
    void PickUpItem(int x, int y);
    void SwitchLamp(const ScriptRecord& item);
    void ClickHiddenObject(ScreenRecord& screen, int x, int y);
    void PlacePart(ScreenRecord& screen, SceneObject& target);
    void FindHiddenObject(ScreenRecord& screen, int index);
    void ClickScene(ScreenRecord& screen, int x, int y, bool& drop);
    void CollectHeldItemHits(KivFile& scene, std::vector<int>& hits) const;
    void UseHeldItem(ScreenRecord& screen, const std::vector<int>& hits, bool& drop);
    // The close-up of a "ZI_" object among the hits that knows the held item; -1 when none.
    int FindItemCloseUp(ScreenRecord& screen, const std::vector<int>& hits);
    void ClickWithoutItem(ScreenRecord& screen, int index, bool panel, int x, int y);
    void ShowNothingTip();
    void OpenDiary();
    void RunMenu();
    void GiveHiddenObjectHint(ScreenRecord& screen);
    void RunHintSystem(ScreenRecord& screen);
    std::string GetText(const std::string& id) const;

    DirectorServices* mServices;
    static constexpr int kMaxChangeDepth = 16;
    int mChangeDepth = 0;

    // The frame's own steps (update, drawing, panel, box, strip and flights).
public:
    // Where the scene is drawn on the screen: its origin, from its background's size.
    void PlaceSceneOrigin(KivFile& scene);
    // The last point the pointer drift placed the pointer at, and whether the game draws its
    // own pointer picture there (the backend could not move the pointer).
    int mDriftX = 0;
    int mDriftY = 0;
    bool mDrawDriftPointer = false;

private:
    void UpdateTutorialOffer(float dt);
    void UpdateParallax(KivFile& scene, float elapsed);
    void UpdatePointerDrift(float dt);
    void UpdateZoom(ScreenRecord& active, float elapsed);
    bool ZoomRuns();
    void UpdateBlackOverlay(float dt);
    void UpdateTipScene(float elapsed);
    void UpdateScenes(ScreenRecord* active, float elapsed);
    void UpdateHoCompletion(ScreenRecord& active);
    bool IsHoEntryOpen(const SceneObject& object) const;
    void UpdatePointerPicture(ScreenRecord& active, bool overHud);
    void UpdatePanelAnimations(float elapsed);
    void UpdateHintBook(float dt);
    void UpdateDiaryEntry(float dt);
    void UpdatePanelFade(float elapsed);
    void UpdatePanelHover(float dt);
    void UpdateBoxFade(float elapsed);
    void UpdateFlights(float elapsed);
    void UpdateFlight(ScriptRecord& item, float elapsed);
    // The hint meter's level: the hint charge, or the skip charge of a puzzle that can be skipped.
    float HintLevel();
    ScreenRecord* ParentOf(const ScreenRecord& record);
    // Loads the screen's pictures. A sheet that passed the start's look at its file but does not
    // decode leaves the screen without its ways on: the game ends, keeping the play.
    void LoadScenePictures(KivFile& scene);
    // The same for the game screen's own scenes (the panel, the diary, the boxes, the frames, the
    // items), each once it has loaded its pictures where it is drawn.
    void CheckOwnScenePictures();
    // A close-up whose picture is smaller than the screen: it zooms and has a frame.
    bool IsFramedCloseUp(const ScreenRecord& record) const;

    // Draws the active scene and its puzzle, or its zoom snapshot; the snapshot's graphics when
    // it was made in this frame.
    std::unique_ptr<Graphics> DrawActiveScene(Graphics* g, ScreenRecord& active);
    void DrawLight(Graphics* g, const KivFile& scene);
    void DrawCloseUpFrame(Graphics* g, Graphics* snapshot);
    // wasFlying: items flew in the frame before.
    void DrawFlyingItems(Graphics* g, bool wasFlying);
    void DrawDriftPointer(Graphics* g);
    void DrawTaskPages(Graphics* g);
    void DrawPanelPicture(Graphics* g, bool hoScreen);
    void DrawTipBanner(Graphics* g, int alpha);
    void DrawHintMeter(Graphics* g, int alpha);
    void DrawMenuButton(Graphics* g, int alpha);
    void DrawInstructions(Graphics* g, const std::string& text, int alpha);
    void DrawHoList(Graphics* g, ScreenRecord& active, int alpha);
    void DrawCarriedPart(Graphics* g);
    void DrawTipBubble(Graphics* g);
    void DrawItemLabel(Graphics* g, int alpha);
    void DrawButtonLabel(Graphics* g, const char* id, const SceneObject* anchor, int alpha);
    void DrawBox(Graphics* g);
    void TakeFoundBoxButton(int screenWidth);
    void DrawStrip(Graphics* g, int alpha);
    void DrawStripItem(Graphics* g, ScriptRecord& item, int slots, int first, int& r);
    void RequestItemLabel();
    void DrawHeldItem(Graphics* g);
};

} // namespace Tesk
