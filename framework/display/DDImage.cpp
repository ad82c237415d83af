#include "DDImage.h"

namespace Tesk
{

DDImage::DDImage(DDInterface* display) : mDDInterface(display) {}

DDImage::~DDImage() = default;

} // namespace Tesk
