/*
 * Moves a picture and draws it at once; the object stays at the last place drawn.
 */
#include "PlacedPicture.h"

#include "SceneObject.h"

void DrawPictureAt(Tesk::SceneObject* picture, float x, float y, Tesk::Graphics* g)
{
    picture->mX = x;
    picture->mY = y;
    picture->InvalidateQuad();
    picture->Draw(g, nullptr, nullptr);
}
