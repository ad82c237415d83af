/*
 * Plays two songs as one, the intro once and then the body. JoinSongs refuses pairs that cannot
 * share one output format; the decoder it makes keeps a flag for the current part, which Decode
 * and Seek change and Pass follows. Callers count frames from the start of the intro.
 */
#include "SongDecoder.h"

namespace Platform
{

namespace
{

class JoinedSongDecoder : public SongDecoder
{
public:
    JoinedSongDecoder(std::unique_ptr<SongDecoder> intro, std::unique_ptr<SongDecoder> body)
        : mIntro(std::move(intro)), mBody(std::move(body)), mIntroLength(mIntro->Length())
    {
        mFormat = mIntro->Format();
    }

    int Decode(int16_t* out, int frames) override
    {
        if (mInIntro)
        {
            // Only 0, the intro's end, moves on to the body; a negative result goes back to the
            // caller.
            const int n = mIntro->Decode(out, frames);
            if (n != 0)
                return n;
            mInIntro = false;
        }
        return mBody->Decode(out, frames);
    }

    bool Seek(uint64_t frame) override
    {
        // The body is rewound too, so that it begins at its first frame when the intro runs out.
        // Past the intro the frame is made relative: with an intro of 1000 frames, 1500 is frame
        // 500 of the body.
        mInIntro = frame < mIntroLength;
        if (mInIntro)
            return mIntro->Seek(frame) && mBody->Seek(0);
        return mBody->Seek(frame - mIntroLength);
    }

    uint64_t Pass(uint64_t frames) override { return (mInIntro ? mIntro : mBody)->Pass(frames); }

    uint64_t Length() const override
    {
        const uint64_t body = mBody->Length();
        // A body of unknown length (0) makes the whole length unknown.
        return body > 0 ? mIntroLength + body : 0;
    }

private:
    // Must stay declared before mIntroLength, whose initialiser reads it.
    std::unique_ptr<SongDecoder> mIntro;
    std::unique_ptr<SongDecoder> mBody;
    const uint64_t mIntroLength;
    bool mInIntro = true;
};

} // namespace

std::unique_ptr<SongDecoder> JoinSongs(std::unique_ptr<SongDecoder> intro, std::unique_ptr<SongDecoder> body)
{
    if (!intro || !body || intro->Length() == 0 || intro->IsModule() || body->IsModule() ||
        intro->Format().channels != body->Format().channels ||
        intro->Format().samplesPerSecond != body->Format().samplesPerSecond)
        return nullptr;
    return std::make_unique<JoinedSongDecoder>(std::move(intro), std::move(body));
}

} // namespace Platform
