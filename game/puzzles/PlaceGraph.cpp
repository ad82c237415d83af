/*
 * Slides pieces over linked places, using one content value as the mark of an empty place.
 * StartMove records the move, Advance carries its progress on, and CommitMove changes the contents
 * once progress reaches 1; until then the piece still counts as standing on its old place.
 */
#include "PlaceGraph.h"

PlaceGraph::PlaceGraph(int placeCount, int empty)
    : mPlaces(static_cast<std::size_t>(placeCount)), mEmpty(empty)
{
}

bool PlaceGraph::StartMove(int place)
{
    bool started = false;
    for (int link : mPlaces[static_cast<std::size_t>(place)].links)
        if (link >= 0 && IsEmpty(link))
        {
            mMoving = place;
            mTarget = link;
            mProgress = 0;
            started = true;
        }
    return started;
}

bool PlaceGraph::CommitMove(int place)
{
    Place& from = mPlaces[static_cast<std::size_t>(place)];
    for (int link : from.links)
        if (link >= 0 && IsEmpty(link))
        {
            mPlaces[static_cast<std::size_t>(link)].content = from.content;
            from.content = mEmpty;
        }
    return AllHome();
}

bool PlaceGraph::AllHome() const
{
    // The empty place is compared too, so the board is home only when the gap lies where the
    // identity is the empty mark.
    for (const Place& place : mPlaces)
        if (place.content != place.identity)
            return false;
    return true;
}

int PlaceGraph::PlaceOf(int piece) const
{
    for (std::size_t i = 0; i < mPlaces.size(); ++i)
        if (mPlaces[i].content == piece)
            return static_cast<int>(i);
    return -1;
}

PlaceGraph::MoveStep PlaceGraph::Advance(float step)
{
    // Needs a running move, since mMoving is used as an index. The piece is read here because
    // CommitMove empties its starting place. The reported progress may pass 1: 0.75 and a step of
    // 0.5 give 1.25.
    MoveStep move{
        mPlaces[static_cast<std::size_t>(mMoving)].content, mMoving, mTarget, mProgress + step, false, false};
    mProgress = move.progress;
    if (mProgress >= 1.0f)
    {
        move.finished = true;
        move.solved = CommitMove(mMoving);
        mMoving = -1;
    }
    return move;
}
