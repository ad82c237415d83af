#pragma once

#include <array>
#include <vector>

// Places linked to their neighbours, one of them empty, on which pieces slide one at a time into
// the empty place next to them: first a move is started (and animated by the puzzle), then
// committed.
class PlaceGraph
{
public:
    static constexpr int kMaxLinks = 4;

    struct Place
    {
        // The piece that belongs here.
        int identity = 0;
        // The piece that stands here now.
        int content = 0;
        // Neighbouring places; -1 for none.
        std::array<int, kMaxLinks> links{-1, -1, -1, -1};
    };

    // empty is the content that marks an empty place.
    PlaceGraph(int placeCount, int empty);

    std::vector<Place> mPlaces;
    // The place whose piece is moving, -1 when no move runs; the place it moves to.
    int mMoving = -1;
    int mTarget = -1;
    // 0 to 1 over the move.
    float mProgress = 0;

    bool IsMoving() const { return mMoving >= 0; }
    bool IsEmpty(int place) const { return mPlaces[static_cast<std::size_t>(place)].content == mEmpty; }
    // Starts a move of the piece on place into an empty neighbour; false when none is empty.
    bool StartMove(int place);
    // Moves the piece on place into its empty neighbours; true when every piece is then home.
    bool CommitMove(int place);
    bool AllHome() const;

    // Where the running move stands after an advance.
    struct MoveStep
    {
        int piece;
        int from;
        int to;
        float progress;
        // The move reached its end and was committed; solved: every piece is then home.
        bool finished;
        bool solved;
    };
    // Takes the running move on by step; at 1 or more it is committed and no move runs.
    MoveStep Advance(float step);
    // The place holding piece, -1 when none does.
    int PlaceOf(int piece) const;

private:
    int mEmpty;
};
