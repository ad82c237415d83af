/*
 * Draws one scene object onto a Graphics. Draw settles the scene, recentres a centred object and
 * then takes one path: nested scene, video, localised text, quad through triangles, or plain
 * sprite. Positions are shifted by the scene's origin, and sprites and nested scenes also by the
 * layer offset. Drawing is not free of side effects: it can change the object's x, colour, video
 * and quad, and the nested scene's origin and alpha. Draw mode and tint are set back after the
 * paths that draw a picture, text or video, so the next object starts plain.
 */
#include "DDImage.h"
#include "DrawMode.h"
#include "Font.h"
#include "Graphics.h"
#include "KivFile.h"
#include "ResourceIds.h"
#include "SceneNameRules.h"
#include "SceneObject.h"
#include "SceneObjectKind.h"
#include "ScenePlayerName.h"
#include "TeskAppBase.h"

#include <algorithm>
#include <numbers>
#include <string>
#include <string_view>

namespace Tesk
{

namespace
{

constexpr int kShadowAlpha = 64;

int SceneAlpha(const SceneObject& object, const KivFile& scene)
{
    // Dividing by 256 turns two full alphas into 254, as 255 * 255 / 256 = 254.004 is cut;
    // DrawSprite therefore leaves the tint off when both are 255 and the colour is white.
    return static_cast<int>(object.mAlpha * static_cast<float>(scene.mAlpha) / 256);
}

float LayerOffset(const SceneObject& object, const KivFile& scene)
{
    return scene.GetLayerOffset(object.mLayer);
}

void DrawSubScene(SceneObject& object, Graphics* g, const KivFile& scene)
{
    KivFile& sub = *object.mSubScene;
    // Set before the visibility test, so the nested scene's placement is current even when nothing
    // is drawn. A scene origin of 100, a layer offset of 10 and an object at 50 give it an x
    // origin of 160.
    sub.mAlpha = static_cast<std::int32_t>(object.mAlpha);
    sub.mOriginX = static_cast<std::int32_t>(LayerOffset(object, scene) + object.mX + scene.mOriginX);
    sub.mOriginY = static_cast<std::int32_t>(scene.mOriginY + object.mY);
    if (object.mHidden || object.mInvisible || object.mAlpha == 0)
        return;
    if (object.mTween != nullptr)
    {
        const ObjectTween& tween = *object.mTween;
        for (const auto& nested : sub.mObjects)
        {
            if (nested->mTween == nullptr)
                continue;
            // Nested tweens run on the clock of the outer object, copied anew at each visible
            // draw; whatever time they held is overwritten.
            nested->mTween->mTime = tween.mTime;
            nested->mTween->mCrossFade = tween.mCrossFade;
            nested->mTween->mDrawAtEnd = tween.mDrawAtEnd;
        }
    }
    sub.Draw(g, 0);
}

// The sheet, else the scene's sheet, else the object's own picture, looked for until found.
Image* PictureOf(SceneObject& object, Image* sheet, const KivFile& scene)
{
    if (sheet != nullptr)
        return sheet;
    if (scene.mSheet != nullptr)
        return scene.mSheet.get();
    return scene.OwnPicture(object);
}

void DrawVideo(SceneObject& object, Graphics* g, const KivFile& scene)
{
    if (object.mVideo == nullptr)
    {
        // The name without its layer prefix, as the kind rule read it; its "VIDEO_" is skipped.
        std::string_view name = scene.GetObjectName(&object);
        // A failed creation leaves mVideo null and is tried again on the next draw. The min keeps
        // substr from throwing on a name shorter than 6 characters.
        object.mVideo = CreateSceneVideo(std::string(name.substr(std::min<std::size_t>(6, name.size()))));
        if (object.mVideo == nullptr)
            return;
    }
    int w = object.mImage != nullptr ? object.mImage->GetWidth() : scene.GetFrameWidth(object.mFrame);
    int h = object.mImage != nullptr ? object.mImage->GetHeight() : scene.GetFrameHeight(object.mFrame);
    object.mVideo->SetPlacement(static_cast<int>(object.mX - w / 2 + scene.mOriginX),
                                static_cast<int>(object.mY - h / 2 + scene.mOriginY));
    object.mVideo->SetOpacity(object.mAlpha);
    object.mVideo->Draw(g);
}

Font* TextFont(std::string_view raw)
{
    // The digit means different fonts by form: "_TEXT2" takes FONT_CORVANE, while "!2" or "$2"
    // takes FONT_CORVANEMEDIUM.
    if (raw.starts_with("_TEXT"))
        return raw.size() > 5 && raw[5] == '2' ? FONT_CORVANE : FONT_CORVANEMEDIUM;
    switch (raw.size() > 1 ? raw[1] : '\0')
    {
    case '1':
        return FONT_CORVANEDIARY;
    case '2':
        return FONT_CORVANEMEDIUM;
    case '3':
        return FONT_CORVANE;
    default:
        return FONT_CORVANESMALL;
    }
}

void DrawText(const SceneObject& object, Graphics* g, const KivFile& scene, std::string_view raw)
{
    Font* font = TextFont(raw);
    if (font == nullptr || scene.mApp == nullptr)
        return;
    bool textName = raw.starts_with("_TEXT");
    // Drops the underscore, or the mark and the font character: "_TEXT2_A" asks for "TEXT2_A" and
    // "!1NOTE" for "NOTE".
    std::string_view id = raw.substr(std::min<std::size_t>(textName ? 1 : 2, raw.size()));
    std::string text = scene.mApp->GetString(std::string(id));
    if (text.empty())
        return;

    int alpha = SceneAlpha(object, scene);
    // Marked names use the inverse of the object's colour, so the default 255, 255, 255 gives
    // black writing.
    Color colour = textName ? Color(255, 255, 255, alpha)
                            : Color(255 - object.mRed, 255 - object.mGreen, 255 - object.mBlue, alpha);
    int w = scene.GetFrameWidth(object.mFrame);
    int h = scene.GetFrameHeight(object.mFrame);
    g->SetFont(font);
    int spacing = font->GetHeight();
    int a = g->GetWrappedStringHeight(w, text, spacing);
    if (a > h)
    {
        // Text too tall for the frame is squeezed through its line spacing: a spacing of 20 for
        // 200 pixels of text in a frame of 100 becomes 10.
        spacing = a > 0 ? spacing * h / a : spacing;
        a = h;
    }
    Rect box(static_cast<int>(object.mX - w / 2 + scene.mOriginX),
             static_cast<int>(scene.mOriginY + object.mY), w, a);
    box.mY -= a / 2;
    // The box is measured on the text as written; the player's name goes in only for drawing.
    if (text.find('%') != std::string::npos)
        text = FormatPlayerText(text, GetScenePlayerName());
    g->SetColor(colour);
    g->DrawWrappedString(box, text, spacing, TextJustifyCentered);
}

// Whether the sprite is drawn through its quad; a layered plain object on a scrolling scene also
// has its quad rebuilt.
bool ChoosesQuadPath(SceneObject& object, const Graphics& g, const KivFile& scene)
{
    // DrawForm can turn or stretch but not both, so an object with both goes through triangles.
    if (scene.mApp != nullptr && scene.mApp->Is3D() && object.mScale != 100 && object.mRotation != 0)
        return true;
    if (!g.mIs3D)
        return false;
    if (object.mTween != nullptr && scene.mParallaxOn)
        return true;
    switch (object.mKind)
    {
    case KIND_GRASS:
    case KIND_CLOTH:
    case KIND_PERSON:
    case KIND_FLASHLIGHT:
    case KIND_UV:
        return true;
    case KIND_PLAIN:
    case KIND_LAMP:
        if (!scene.mScrolls || !(object.mZLayer || object.mVLayer || scene.mParallaxOn))
            return false;
        // The layer offset is worked into the quad's corners, so a quad kept from another scroll
        // position would show at the old place.
        object.InvalidateQuad();
        return true;
    default:
        return false;
    }
}

void DarkenForRain(SceneObject& object, const KivFile& scene)
{
    // Higher layers darken more: layer 2 at a rain of 0.5 gives 255 - 40 = 215. The object's own
    // colour is overwritten, and a change drops the quad because its corners carry the colour.
    std::int32_t level = 255 - static_cast<std::int32_t>(object.mLayer * 40 * scene.mRain);
    if (object.mRed != level || object.mGreen != level || object.mBlue != level)
        object.InvalidateQuad();
    object.mRed = level;
    object.mGreen = level;
    object.mBlue = level;
}

// One of the three forms of a sprite draw centred on screen point (cx, cy); w and h are the
// uncropped size.
void DrawForm(Graphics* g, Image* picture, const Rect& src, float cx, float cy, int w, int h,
              const SceneObject& object, bool transformed)
{
    if (transformed && object.mScale == 100 && object.mRotation != 0)
    {
        g->DrawImageRotated(picture, static_cast<int>(cx - w / 2), static_cast<int>(cy - h / 2),
                            object.mRotation * std::numbers::pi / 180.0, &src);
    }
    else if (transformed && object.mScale != 100 && object.mRotation == 0)
    {
        // A width of 80 at scale 150 becomes 120, and the left edge then lies 60 before the
        // centre.
        int sw = static_cast<int>(w * object.mScale / 100);
        int sh = static_cast<int>(h * object.mScale / 100);
        g->DrawImageStretched(
            picture, Rect(static_cast<int>(cx - sw / 2), static_cast<int>(cy - sh / 2), sw, sh), src);
    }
    else
    {
        g->DrawImage(picture, static_cast<int>(cx - w / 2), static_cast<int>(cy - h / 2), src);
    }
}

void DrawSprite(const SceneObject& object, Graphics* g, Image* picture, const KivFile& scene)
{
    int left = 0;
    int top = 0;
    int right = picture->GetWidth();
    int bottom = picture->GetHeight();
    if (picture != object.mImage.get())
    {
        const FrameRect* rect = scene.GetFrameRect(object.mFrame);
        if (rect == nullptr)
            return;
        left = std::max<int>(rect->x1, 0);
        top = std::max<int>(rect->y1, 0);
        right = std::min<int>(rect->x2, right);
        bottom = std::min<int>(rect->y2, bottom);
    }
    int w = right - left;
    int h = bottom - top;
    Rect src(left + object.mCropLeft, top + object.mCropTop, w - object.mCropLeft - object.mCropRight,
             h - object.mCropTop - object.mCropBottom);
    // Negative margins never reach outside the picture.
    src = src.Intersection(Rect(0, 0, picture->GetWidth(), picture->GetHeight()));
    if (src.mWidth < 1 || src.mHeight < 1)
        return;

    int alpha = SceneAlpha(object, scene);
    bool tinted = object.mAlpha != 255 || object.mRed != 255 || object.mGreen != 255 || object.mBlue != 255 ||
                  scene.mAlpha != 255;
    Color colour(object.mRed, object.mGreen, object.mBlue, alpha);
    float cx = object.mX + scene.mOriginX;
    float cy = object.mY + scene.mOriginY;
    if (object.mShadowOffset != 0 && !object.IsPassive())
    {
        // The shadow takes no layer offset, and its form does not depend on 3D.
        g->SetTintImages(true);
        g->SetColor(Color(0, 0, 0, kShadowAlpha));
        DrawForm(g, picture, src, cx + object.mShadowOffset, cy + object.mShadowOffset, w, h, object, true);
        // Off again before the sprite: an untinted one sets no colour and would come out in the
        // shadow's black.
        g->SetTintImages(false);
    }
    if (tinted)
    {
        g->SetTintImages(true);
        g->SetColor(colour);
    }
    // The rotated and stretched forms only in 3D, but for a turn the player must read, which the
    // 2D display turns in software.
    const bool turned = g->mIs3D || (object.mTurnShown && object.mScale == 100);
    DrawForm(g, picture, src, cx + LayerOffset(object, scene), cy, w, h, object, turned);
}

} // namespace

void SceneObject::Draw(Graphics* g, Image* sheet, KivFile* scene)
{
    if (scene == nullptr)
        scene = mScene;
    if (scene == nullptr)
        return;
    if (mCentred && scene->mApp != nullptr)
    {
        // The scene x that lies mid-screen once the origin is added back: a width of 1024 and an
        // origin of 100 give 412.
        float x = static_cast<float>(scene->mApp->mWidth / 2 - scene->mOriginX);
        if (x != mX)
            InvalidateQuad();
        mX = x;
    }
    if (mSubScene != nullptr)
    {
        DrawSubScene(*this, g, *scene);
        return;
    }
    Image* picture = PictureOf(*this, sheet, *scene);
    // Text and video objects pass this test too, so they are drawn only when a picture is found.
    // Alpha alone hides an object here; mHidden is not looked at.
    if (picture == nullptr || g == nullptr || mAlpha <= 0)
        return;

    std::string_view raw = scene->GetName(mNameId);
    if (mKind == KIND_VIDEO)
        DrawVideo(*this, g, *scene);
    else if (IsTextObjectName(raw))
        DrawText(*this, g, *scene, raw);
    else
    {
        if (mAdditive)
            g->SetDrawMode(DRAWMODE_ADDITIVE);
        // Runs before the quad is chosen and built, so a new grey reaches the corners in this same
        // draw.
        if (scene->mScrolls)
            DarkenForRain(*this, *scene);
        if (ChoosesQuadPath(*this, *g, *scene))
            DrawQuadPath(g, picture, scene);
        else
            DrawSprite(*this, g, picture, *scene);
    }
    g->SetDrawMode(DRAWMODE_NORMAL);
    g->SetTintImages(false);
}

} // namespace Tesk
