#include "KivFile.h"

namespace Tesk
{

void KivFile::PostDrawObject(Graphics*, SceneObject*, int, SceneObject*)
{
}

void KivFile::DrawObjectEffect(Graphics*, SceneObject*, int, int)
{
}

} // namespace Tesk
