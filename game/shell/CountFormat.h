#pragma once

#include <initializer_list>
#include <string>

namespace Tesk
{

// Fills a language text used as a format: each "%d" takes the next value and "%%" becomes "%".
// Any other '%' sequence, and a "%d" with no value left, stays as written: the text comes from a
// data file and must not steer what is read.
std::string FormatCounts(const std::string& format, std::initializer_list<int> values);

} // namespace Tesk
