#pragma once
// Windows-named types and values that the system's data and interfaces carry, with the same names
// and values, so that framework/ and game/ code can use them without any OS header.
//
//   FILETIME            100-ns units since 1601-01-01 UTC, low word first
//   WIN32_FIND_DATAA    search record filled by Platform::FolderSearch and the pak search
//   HANDLE, INVALID_HANDLE_VALUE, BOOL/TRUE/FALSE, DWORD, MAX_PATH, FILE_ATTRIBUTE_*, WAIT_*
//   HRESULT and the result codes (see DirectXResults.h)
//   FileTimeFromUnix / UnixFromFileTime convert between FILETIME and Unix seconds.

#include <cstdint>

typedef uint32_t DWORD;
typedef int BOOL;
typedef void* HANDLE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

constexpr int MAX_PATH = 260;

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t FILETIME_UNIX_EPOCH = 116444736000000000LL;

inline FILETIME FileTimeFromUnix(int64_t seconds, int64_t nanoseconds = 0)
{
    uint64_t ticks = static_cast<uint64_t>(seconds * 10000000LL + nanoseconds / 100 + FILETIME_UNIX_EPOCH);
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

inline uint64_t FileTimeTicks(const FILETIME& time)
{
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Whole seconds since 1970-01-01 UTC, the fraction dropped.
inline int64_t UnixFromFileTime(const FILETIME& time)
{
    return (static_cast<int64_t>(FileTimeTicks(time)) - FILETIME_UNIX_EPOCH) / 10000000LL;
}
