// One frame of a busy scene at 1280 x 800 drawn with both passes of KivFile::Draw into an opaque
// memory image (the screen): a full-screen background, 200 objects of 48 to 127 pixels (plain,
// scaled, turned, tinted, layered, passive, shadowed, swaying, tweened, one 512-pixel object lit
// by the flashlight) and 4 emitters (scene, overlay, smoke and steam with 64-pixel puffs) with 60
// particles each. Drawn with a 2D and with a 3D Graphics (quads, turned and stretched blits) into
// memory, and with a 3D Graphics on the display's screen through the software 3D device; the
// background alone and the scene without particles show where the time goes. Goal: under 4 ms
// per frame on one core, printed as ms_per_frame and goal_ratio (below 1 meets it). The peer is
// pixman compositing the same background, sprites and particles (same sizes, turns and
// opacities, nearest filter) into an opaque image of the same size; peer_ratio is our time over
// pixman's. Times are the process's CPU time.
#include "DDImage.h"
#include "Display3DScreen.h"
#include "Graphics.h"
#include "KivFile.h"
#include "KivFileWriter.h"
#include "MemoryImage.h"
#include "ResourceIds.h"
#include "SceneObjectKind.h"

#include "ProgramCounters.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

using namespace Tesk;

namespace
{

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr int kObjects = 200;
constexpr int kParticlesPerEmitter = 60;
constexpr int kSheetSize = 1024;
constexpr int kCell = 128;
// 1024 / 128 = 8 cells a row and 64 in all. The last two are reserved: 63 for the lit object and
// 62 for the puffs, which leaves 0 to 61 for ordinary objects.
constexpr int kCellsPerRow = kSheetSize / kCell;
constexpr int kFrames = kCellsPerRow * kCellsPerRow;
constexpr int kLitFrame = kFrames - 1;
constexpr int kPuffFrame = kFrames - 2;
constexpr int kPuffSize = 64;
constexpr double kGoalMs = 4.0;

// The classic generator, so that the scene is the same on every run and machine.
class Random
{
public:
    // Returns 0 to n - 1 for a positive n. Each call advances the state, so adding, removing or
    // moving a call changes everything drawn later from the same generator. The first call in
    // MakeBusyScene, Next(1280), gives 1184.
    int Next(int n)
    {
        mState = mState * 214013u + 2531011u;
        return static_cast<int>((mState >> 16) & 0x7FFF) % n;
    }

private:
    // Unsigned, so the multiplication wraps in a defined way.
    std::uint32_t mState = 12345;
};

// Frames of 48 to 127 pixels a side, each an opaque disc with a soft rim on a clear square.
std::unique_ptr<MemoryImage> MakeSheet(std::vector<FrameRect>& frames)
{
    auto sheet = std::make_unique<MemoryImage>();
    sheet->Create(kSheetSize, kSheetSize);
    std::uint32_t* bits = sheet->GetBits();
    // Clears the sheet first, as frames smaller than their 128-pixel cell leave the rest of it
    // unwritten.
    for (int i = 0; i < kSheetSize * kSheetSize; ++i)
        bits[i] = 0;
    for (int k = 0; k < kFrames; ++k)
    {
        int x1 = (k % kCellsPerRow) * kCell;
        int y1 = (k / kCellsPerRow) * kCell;
        // The remainder is at most 79, so a side is at most 127 and never reaches the next cell.
        // Frame 3 gets 48 + 111 % 80 = 79 by 48 + 159 % 80 = 127 pixels, at x = 384, y = 0.
        int w = k == kLitFrame ? kCell : k == kPuffFrame ? kPuffSize : 48 + (k * 37) % 80;
        int h = k == kLitFrame ? kCell : k == kPuffFrame ? kPuffSize : 48 + (k * 53) % 80;
        frames.push_back({static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                          static_cast<std::int16_t>(x1 + w), static_cast<std::int16_t>(y1 + h)});
        // The sum is at most 0xF0F0EF, so it cannot spill into the alpha byte. Frame 3 gets
        // 0x303030 + 0x0F0903 = 0x3F3933.
        const std::uint32_t rgb = 0x303030u + static_cast<std::uint32_t>(k * 0x050301) % 0xC0C0C0u;
        const float rx = static_cast<float>(w) / 2, ry = static_cast<float>(h) / 2;
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                // Measured from the pixel's centre and divided by the radius, so the rim lies at
                // length 1 even when the frame is not square.
                float dx = (static_cast<float>(x) + 0.5f - rx) / rx;
                float dy = (static_cast<float>(y) + 0.5f - ry) / ry;
                // The distance inside the rim, in pixels of the shorter radius, divided by 3:
                // alpha climbs from 0 at the rim to 255 three pixels in. Outside the disc the
                // value is negative and is clamped to 0.
                float edge = (1 - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry) / 3;
                int alpha = static_cast<int>(std::clamp(edge, 0.0f, 1.0f) * 255);
                // The colour is not multiplied by alpha, and clear pixels of the frame keep it
                // too.
                bits[(y1 + y) * kSheetSize + x1 + x] = static_cast<std::uint32_t>(alpha) << 24 | rgb;
            }
        }
    }
    // Comes after the last write, so that the image learns of the finished pixels.
    sheet->NotifyBitsChanged();
    return sheet;
}

std::unique_ptr<MemoryImage> MakeBackground()
{
    auto image = std::make_unique<MemoryImage>();
    image->Create(kScreenWidth, kScreenHeight);
    std::uint32_t* bits = image->GetBits();
    // Red rises to the right and green downwards, both from 0 to 254, with a constant blue. The
    // pixel at (640, 400) is 0xFF7F7F40. A gradient lets ShareChanged compare every pixel with its
    // own place in the picture.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            bits[y * kScreenWidth + x] = 0xFF000000u |
                                         static_cast<std::uint32_t>(x * 255 / kScreenWidth) << 16 |
                                         static_cast<std::uint32_t>(y * 255 / kScreenHeight) << 8 | 0x40u;
    image->NotifyBitsChanged();
    return image;
}

std::unique_ptr<MemoryImage> MakeSpark()
{
    auto image = std::make_unique<MemoryImage>();
    image->Create(32, 32);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            // Distance from the middle of the 32 x 32 square, scaled so that alpha falls evenly to
            // 0 at 16 pixels. The four middle pixels get 243, and the corners are clamped to 0.
            float d = std::hypot(static_cast<float>(x) - 15.5f, static_cast<float>(y) - 15.5f) / 16;
            auto a = static_cast<std::uint32_t>(std::clamp(1 - d, 0.0f, 1.0f) * 255);
            bits[y * 32 + x] = a << 24 | 0xFFE0A0u;
        }
    }
    image->NotifyBitsChanged();
    return image;
}

// The name is the only mark MakeBusyScene gives an object of these kinds, so the prefixes must
// stay as they are. The first switch wins for 0 to 2: object 2 is the flashlight, and the layered
// ones start with #z2LAYERED_12. The number keeps the other names distinct.
std::string ObjectName(int i)
{
    std::string n = std::to_string(i);
    switch (i)
    {
    case 0:
        return "EFFECT_SMOKE";
    case 1:
        return "EFFECT_STEAM";
    case 2:
        return "EFFECT_FLASHLIGHT";
    default:
        break;
    }
    switch (i % 10)
    {
    case 2:
        return "#z2LAYERED_" + n;
    case 3:
        return "#2FAR_" + n;
    case 4:
        return "STATIC_" + n;
    case 5:
        return "GRASS_" + n;
    default:
        return "OBJECT_" + n;
    }
}

// The spark is kept beside the scene because DrawFrames lends it to the drawing code as a plain
// pointer; it must live until the last frame is drawn.
struct BusyScene
{
    std::unique_ptr<KivFile> scene;
    std::unique_ptr<MemoryImage> spark;
};

void FillEmitter(ParticleEmitter& emitter, Random& random)
{
    for (int i = 0; i < kParticlesPerEmitter; ++i)
    {
        Particle p;
        p.mX = static_cast<float>(random.Next(kScreenWidth));
        p.mY = static_cast<float>(random.Next(kScreenHeight));
        p.mRotation = static_cast<float>(random.Next(360));
        // Ages range from 0 to 99 % of the lifetime, so the particles are at mixed stages and none
        // starts at its full lifetime.
        p.mAge = emitter.mLifetime * static_cast<float>(random.Next(100)) / 100;
        p.mLayer = emitter.mLayer;
        emitter.AddParticle(p);
    }
}

// Builds the scene through the file format: frames, names and objects go into a writer, and its
// bytes are loaded by the scene's own readers. The pictures and the states that the records do not
// set are then put in by hand.
BusyScene MakeBusyScene()
{
    Random random;
    std::vector<FrameRect> frames;
    std::unique_ptr<MemoryImage> sheet = MakeSheet(frames);
    KivFileWriter writer;
    for (const FrameRect& frame : frames)
        writer.AddFrameRect(frame);
    for (int i = 0; i < kObjects; ++i)
    {
        // Objects 0 to 2 are the smoke, the steam and the flashlight and take the reserved frames.
        // The others draw from 0 to 61.
        int frame = i == 2 ? kLitFrame : i < 2 ? kPuffFrame : random.Next(kFrames - 2);
        int nameId = writer.AddName(ObjectName(i), {frame});
        SceneObjectRecord record;
        record.x = static_cast<std::int16_t>(random.Next(kScreenWidth));
        record.y = static_cast<std::int16_t>(random.Next(kScreenHeight));
        record.nameId = static_cast<std::uint16_t>(nameId);
        // Objects 0, 10, 20 and so on are both turned and scaled, while 1, 11, 21 and so on are
        // only scaled, to 60 to 159 percent.
        if (i % 10 == 0)
            record.rotation = static_cast<std::int16_t>(random.Next(360));
        if (i % 10 == 0 || i % 10 == 1)
            record.scale = static_cast<std::int16_t>(60 + random.Next(100));
        // Ten objects, 7, 27 and so on up to 187, get a tween. Its target keeps the object's own
        // x, so it leads straight up or down to y = 100.
        if (i % 20 == 7)
            record.tween = SceneTweenRecord{.endMs = 2000, .targetX = record.x, .targetY = 100};
        writer.AddObject(record);
    }

    BusyScene busy;
    busy.scene = std::make_unique<KivFile>(nullptr, "busy", false);
    KivFile& scene = *busy.scene;
    // Named variables keep the bytes alive while the scene reads through the pointers. The tables
    // are loaded first, as each object record points to a name in them by nameId.
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    std::vector<std::uint8_t> dat = writer.DatBytes();
    scene.LoadTablesFromBytes(scr.data(), scr.size());
    scene.LoadObjectsFromBytes(dat.data(), dat.size());
    scene.mSheet = std::move(sheet);
    scene.mBackground = MakeBackground();
    // All pictures are already in memory, so the scene has none to wait for.
    scene.mImagesPending = 0;
    // Parallax is held still and the light is placed at the middle of the 1280 x 800 screen, so
    // that the conditions do not depend on input.
    scene.mParallaxMoving = 0;
    scene.mFlashlightOn = 1;
    scene.mLightX = 640;
    scene.mLightY = 400;
    scene.mLayerOffsets[2] = -20;

    for (std::size_t i = 0; i < scene.mObjects.size(); ++i)
    {
        SceneObject& object = *scene.mObjects[i];
        // Object 3 and every tenth after it is tinted and made partly transparent; object 6 and
        // every tenth after it gets a shadow.
        if (i % 10 == 3)
        {
            object.mRed = 200;
            object.mGreen = 160;
            object.mAlpha = 180;
        }
        if (i % 10 == 6)
            object.mShadowOffset = 6;
        if (object.mTween != nullptr)
            object.mTween->mTime = 1;
    }
    // The flashlight object is moved under the light and enlarged to 400 %, which turns its
    // 128-pixel frame into 512 pixels.
    scene.mObjects[2]->mX = 640;
    scene.mObjects[2]->mY = 400;
    scene.mObjects[2]->mScale = 400;

    // The emitters are filled in a fixed order from the one generator, after the objects have
    // taken their numbers. Reordering them would give each one different particles.
    for (ParticleEmitter* emitter : {scene.mEmitter.get(), scene.mOverlayEmitter.get(),
                                     scene.mSmokeEmitter.get(), scene.mSteamEmitter.get()})
    {
        if (emitter != nullptr)
            FillEmitter(*emitter, random);
    }
    busy.spark = MakeSpark();
    return busy;
}

// Share of the screen where the objects and particles show: a channel off the background by
// more than 2 (the background itself may be drawn a step darker).
double ShareChanged(const std::uint32_t* a, MemoryImage& background)
{
    const std::uint32_t* b = background.GetBits();
    int changed = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
    {
        bool differs = false;
        // Compares blue, green and red and leaves alpha out. A blue of 0x42 against 0x40 still
        // counts as unchanged, 0x43 does not.
        for (int shift = 0; shift < 24; shift += 8)
            differs = differs || std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                          static_cast<int>((b[i] >> shift) & 0xFF)) > 2;
        changed += differs;
    }
    return static_cast<double>(changed) / (kScreenWidth * kScreenHeight);
}

// The pixels of a 32-bit draw surface; empty for another depth or when it cannot be read.
std::vector<std::uint32_t> SurfacePixels(Platform::DDSurface* surface)
{
    DDSURFACEDESC2 desc{};
    std::vector<std::uint32_t> pixels;
    // A failed lock returns here with nothing to unlock. Past this line the surface is locked and
    // must reach the Unlock below, whatever its depth.
    if (surface == nullptr || surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK)
        return pixels;
    if (desc.ddpfPixelFormat.dwRGBBitCount == 32)
    {
        pixels.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
        // Copied row by row, because the surface's pitch in bytes may be more than the 5120 that
        // 1280 pixels take, while the result is packed.
        for (int y = 0; y < kScreenHeight; ++y)
            std::memcpy(pixels.data() + static_cast<std::size_t>(y) * kScreenWidth,
                        static_cast<const std::uint8_t*>(desc.lpSurface) +
                            static_cast<std::ptrdiff_t>(y) * desc.lPitch,
                        kScreenWidth * sizeof(std::uint32_t));
    }
    surface->Unlock(nullptr);
    return pixels;
}

// pixman composing what the scene draws: background copy, then every sprite and particle over it
// with its size, turn and opacity (sparks added, as the scene adds them).
struct PeerSprite
{
    // Borrowed from PeerFrame, which releases it. Particles of one emitter share one image, so
    // Draw has to set the transform again for each sprite.
    pixman_image_t* image;
    int w, h;
    float x, y, scale, radians;
    int alpha;
    pixman_op_t op;
};

// The constructor turns the scene into a flat list of sprites, so Draw spends its time on
// compositing alone. The source images point straight into the pixels of the sheet, background and
// spark, which must therefore outlive this object.
class PeerFrame
{
public:
    PeerFrame(KivFile& scene, MemoryImage& spark)
    {
        auto* sheet = dynamic_cast<MemoryImage*>(scene.mSheet.get());
        auto* background = dynamic_cast<MemoryImage*>(scene.mBackground.get());
        // The format has no alpha, so the target is opaque like the screen. With null for the
        // bits, pixman allocates the pixels and frees them with the image.
        mDest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kScreenWidth, kScreenHeight, nullptr, 0);
        mBackground = Keep(pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenWidth, kScreenHeight,
                                                    background->GetBits(), kScreenWidth * 4));
        pixman_image_t* sparkImage =
            Keep(pixman_image_create_bits(PIXMAN_a8r8g8b8, 32, 32, spark.GetBits(), 32 * 4));
        // Makes a view of one frame without copying: it starts at the frame's top left pixel in
        // the sheet and steps a whole sheet row, 4096 bytes, from line to line.
        auto frameImage = [&](const SceneObject& object) -> pixman_image_t* {
            const FrameRect* rect = scene.GetFrameRect(object.mFrame);
            if (rect == nullptr)
                return nullptr;
            return Keep(pixman_image_create_bits(PIXMAN_a8r8g8b8, rect->Width(), rect->Height(),
                                                 sheet->GetBits() + rect->y1 * kSheetSize + rect->x1,
                                                 kSheetSize * 4));
        };
        for (const auto& object : scene.mObjects)
        {
            // Hidden objects are left out of the list. The scene's scale is in percent, the peer's
            // a factor: 160 becomes 1.6.
            pixman_image_t* image = object->mHidden ? nullptr : frameImage(*object);
            if (image != nullptr)
                Add(image, object->mX, object->mY, object->mScale / 100, object->mRotation,
                    static_cast<int>(object->mAlpha), PIXMAN_OP_OVER);
        }
        const std::pair<ParticleEmitter*, pixman_image_t*> emitters[] = {
            {scene.mEmitter.get(), sparkImage},
            {scene.mOverlayEmitter.get(), sparkImage},
            {scene.mSmokeEmitter.get(), frameImage(*scene.mObjects[0])},
            {scene.mSteamEmitter.get(), frameImage(*scene.mObjects[1])}};
        for (const auto& [emitter, image] : emitters)
        {
            if (emitter == nullptr || image == nullptr)
                continue;
            // Particles are drawn at their natural size, and their opacity is that of the emitter,
            // not their own.
            for (const Particle& p : emitter->mParticles)
                Add(image, p.mX, p.mY, 1, p.mRotation, static_cast<int>(emitter->mAlpha),
                    image == sparkImage ? PIXMAN_OP_ADD : PIXMAN_OP_OVER);
        }
    }
    // A copy would release the same pixman images a second time.
    PeerFrame(const PeerFrame&) = delete;
    PeerFrame& operator=(const PeerFrame&) = delete;
    ~PeerFrame()
    {
        pixman_image_unref(mDest);
        for (pixman_image_t* image : mImages)
            pixman_image_unref(image);
    }

    void Draw()
    {
        // Overwrites the whole target, so each Draw starts from a clean background and repeated
        // runs do equal work.
        pixman_image_composite32(PIXMAN_OP_SRC, mBackground, nullptr, mDest, 0, 0, 0, 0, 0, 0, kScreenWidth,
                                 kScreenHeight);
        for (const PeerSprite& s : mSprites)
        {
            // Destination to source: to the sprite's centre, turned back, unscaled, into the frame.
            pixman_f_transform ft;
            pixman_f_transform_init_identity(&ft);
            // Each call adds its step after the earlier ones. For an unturned 100 x 60 sprite at
            // (500, 300) with scale 2, the screen point (600, 300) becomes (100, 0), then (50, 0),
            // then (100, 30), the middle of the frame's right edge.
            pixman_f_transform_translate(&ft, nullptr, -s.x, -s.y);
            pixman_f_transform_rotate(&ft, nullptr, std::cos(s.radians), std::sin(s.radians));
            pixman_f_transform_scale(&ft, nullptr, 1 / s.scale, 1 / s.scale);
            pixman_f_transform_translate(&ft, nullptr, s.w / 2.0, s.h / 2.0);
            pixman_transform t;
            pixman_transform_from_pixman_f_transform(&t, &ft);
            pixman_image_set_transform(s.image, &t);
            // 257 stretches 8 bits to 16: 255 becomes 65535 and 180 becomes 46260. The mask scales
            // the sprite's opacity; at full opacity it is left out, which spares pixman the extra
            // work.
            pixman_color c = {0, 0, 0, static_cast<std::uint16_t>(s.alpha * 257)};
            pixman_image_t* mask = s.alpha < 255 ? pixman_image_create_solid_fill(&c) : nullptr;
            float w = static_cast<float>(s.w) * s.scale, h = static_cast<float>(s.h) * s.scale;
            // Half the diagonal, so the square around the centre holds the sprite at any turn. An
            // unscaled 128-pixel frame has a reach of 90.5 and a square of 182. Points outside the
            // frame read as clear and leave the target as it was.
            float reach = std::sqrt(w * w + h * h) / 2;
            int left = static_cast<int>(s.x - reach), top = static_cast<int>(s.y - reach);
            int size = static_cast<int>(2 * reach) + 1;
            // The source position repeats the screen position, because the transform takes screen
            // coordinates and maps them into the frame.
            pixman_image_composite32(s.op, s.image, mask, mDest, left, top, 0, 0, left, top, size, size);
            if (mask != nullptr)
                pixman_image_unref(mask);
        }
    }

private:
    pixman_image_t* mDest = nullptr;
    pixman_image_t* mBackground = nullptr;
    // Holds every source image, the background included, for release in the destructor.
    // mBackground is only a second pointer to one of them, while mDest is kept apart and released
    // by itself.
    std::vector<pixman_image_t*> mImages;
    std::vector<PeerSprite> mSprites;

    // Every source image must pass through here: it sets the nearest filter and records the image
    // for release.
    pixman_image_t* Keep(pixman_image_t* image)
    {
        pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
        mImages.push_back(image);
        return image;
    }

    void Add(pixman_image_t* image, float x, float y, float scale, float degrees, int alpha, pixman_op_t op)
    {
        // Alpha is clamped so that the later multiplication by 257 fits 16 bits. The size comes
        // from the image itself, before scaling.
        mSprites.push_back({image, pixman_image_get_width(image), pixman_image_get_height(image), x, y, scale,
                            static_cast<float>(degrees * std::numbers::pi / 180), std::clamp(alpha, 0, 255),
                            op});
    }
};

double CpuMs(std::clock_t ticks)
{
    return 1000.0 * static_cast<double>(ticks) / CLOCKS_PER_SEC;
}

double PeerMs(KivFile& scene, MemoryImage& spark)
{
    PeerFrame peer(scene, spark);
    // One frame is drawn before the clock starts, so first-use costs stay out of the average of
    // the 30 that follow.
    peer.Draw();
    constexpr int kRuns = 30;
    std::clock_t start = std::clock();
    for (int i = 0; i < kRuns; ++i)
        peer.Draw();
    return CpuMs(std::clock() - start) / kRuns;
}

// What a run draws: the whole scene, or a part of it to show where the time goes.
enum Content
{
    WHOLE_SCENE,
    BACKGROUND_ONLY,
    WITHOUT_PARTICLES,
};

// Removes parts of a finished scene rather than building a smaller one, so what remains is
// identical in every variant. The emitters themselves stay and only lose their particles.
void Strip(KivFile& scene, Content content)
{
    if (content == WHOLE_SCENE)
        return;
    for (ParticleEmitter* emitter : {scene.mEmitter.get(), scene.mOverlayEmitter.get(),
                                     scene.mSmokeEmitter.get(), scene.mSteamEmitter.get()})
    {
        if (emitter != nullptr)
            emitter->mParticles.clear();
    }
    if (content == BACKGROUND_ONLY)
        scene.mObjects.clear();
}

// Where a run draws: a memory image with the 2D or the 3D Graphics, or the display's screen with
// the software 3D device.
enum Path
{
    MEMORY_2D,
    MEMORY_3D,
    DEVICE_3D,
};

void DrawFrames(benchmark::State& state)
{
    const auto path = static_cast<Path>(state.range(0));
    const auto content = static_cast<Content>(state.range(1));
    BusyScene busy = MakeBusyScene();
    // A global that borrows the spark. It is set before the first draw and cleared at the end,
    // before busy is destroyed, so it does not dangle into the next run.
    IMAGE_FIREWORKS = busy.spark.get();
    KivFile& scene = *busy.scene;
    Strip(scene, content);
    // The screen: opaque, as a back buffer is.
    MemoryImage memory;
    std::unique_ptr<Display3DScreen> display;
    // Points either to the local image or to one reached through display, so both are declared at
    // function level and outlive the loop.
    Image* screen = &memory;
    if (path == DEVICE_3D)
    {
        display = std::make_unique<Display3DScreen>(kScreenWidth, kScreenHeight);
        screen = display->display->GetScreenImage();
    }
    else
    {
        memory.Create(kScreenWidth, kScreenHeight);
        std::fill(memory.GetBits(), memory.GetBits() + kScreenWidth * kScreenHeight, 0xFF000000u);
        memory.NotifyBitsChanged();
        // Run after the fill, so the flags describe the opaque black pixels rather than what was
        // there before.
        memory.UpdateAlphaFlags();
    }
    Graphics g(screen);
    g.mIs3D = path != MEMORY_2D;

    std::clock_t total = 0;
    for (auto _ : state)
    {
        // CPU time is summed by hand around the two passes, since the counters below are built
        // from it and not from the benchmark's own timer.
        std::clock_t start = std::clock();
        scene.Draw(&g, 0);
        scene.Draw(&g, 1);
        // Still inside the measured span, so that work the device has held back is charged to the
        // frame that asked for it.
        if (display != nullptr)
            display->display->mD3DInterface->Flush();
        total += std::clock() - start;
        benchmark::DoNotOptimize(screen);
    }
    double ms = CpuMs(total) / static_cast<double>(state.iterations());
    // Runs after the loop, so the peer's time does not enter the total.
    double peer = PeerMs(scene, *busy.spark);
    state.counters["ms_per_frame"] = ms;
    // A frame of 3 ms against the goal of 4 gives 0.75. For both ratios, lower is better.
    state.counters["goal_ratio"] = ms / kGoalMs;
    state.counters["pixman_ms"] = peer;
    state.counters["peer_ratio"] = ms / peer;
    auto* background = dynamic_cast<MemoryImage*>(scene.mBackground.get());
    // Confirms that something was drawn. For the device the pixels are read back from its surface,
    // and if that fails or the depth is not 32 bits the counter is left out rather than set to 0.
    if (display == nullptr)
        state.counters["changed_share"] = ShareChanged(memory.GetBits(), *background);
    else if (const std::vector<std::uint32_t> pixels = SurfacePixels(display->display->mDrawSurface);
             !pixels.empty())
        state.counters["changed_share"] = ShareChanged(pixels.data(), *background);
    IMAGE_FIREWORKS = nullptr;
}

// Arguments: path (memory 2D, memory 3D, device 3D), content (whole scene, background only,
// without particles).
BENCHMARK(DrawFrames)
    ->Name("BusySceneDraw")
    ->ArgNames({"path", "content"})
    ->Args({MEMORY_2D, WHOLE_SCENE})
    ->Args({MEMORY_3D, WHOLE_SCENE})
    ->Args({DEVICE_3D, WHOLE_SCENE})
    ->Args({MEMORY_2D, BACKGROUND_ONLY})
    ->Args({DEVICE_3D, BACKGROUND_ONLY})
    ->Args({MEMORY_2D, WITHOUT_PARTICLES})
    ->Args({MEMORY_3D, WITHOUT_PARTICLES})
    ->Args({DEVICE_3D, WITHOUT_PARTICLES})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The names must match the keys DrawFrames puts in state.counters.
    RunCounted(argc, argv, {"ms_per_frame", "goal_ratio", "pixman_ms", "peer_ratio", "changed_share"});
    benchmark::Shutdown();
    return 0;
}
