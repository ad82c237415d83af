#pragma once
// The ".dmo" file: header (magic, version, seed, product version), the marker block (version 2
// and above), the update count at the end of the recording and the record stream. Everything read
// is bounded by the bytes that are really there.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace Tesk
{

constexpr uint32_t DEMO_FILE_MAGIC = 0x42BEEF78;
constexpr int DEMO_FILE_VERSION = 2;
// The record stream is read through a Buffer, whose bit positions are ints.
constexpr size_t MAX_DEMO_FILE_BYTES = 0x7FFFFFFF / 8;

struct DemoFileContents
{
    uint32_t seed = 0;
    std::string productVersion;
    std::list<std::pair<std::string, int>> markers;
    int length = 0;
    std::vector<uint8_t> stream;
};

// The whole file as it is written (always the current version).
std::vector<uint8_t> BuildDemoFile(const DemoFileContents& contents);

// Checks and reads a file's bytes; on failure `error` gets the text to show and false is returned.
// A record stream that ends before the length the header declares is refused with a text naming
// fileName.
bool ParseDemoFile(const uint8_t* data, size_t size, const std::string& productVersion,
                   const std::string& fileName, DemoFileContents& out, std::string& error);

} // namespace Tesk
