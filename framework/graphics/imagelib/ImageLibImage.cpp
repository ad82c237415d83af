#include "ImageLibImage.h"

namespace Tesk::ImageLib
{

Image::~Image()
{
    delete[] mBits;
}

} // namespace Tesk::ImageLib
