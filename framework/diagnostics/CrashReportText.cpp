/*
 * Composes the text of a crash report and its one-line title from a crash event. The exception
 * code is looked up in a fixed table, the address is resolved to a module and a section:offset
 * pair, and the registers, system text and the application's own text follow. The section:offset
 * form is what ApplyMapFileSymbols later searches the report for.
 */
#include "CrashCatcher.h"

#include "CrashSignals.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"

namespace Tesk
{

// The last entry ends the table and has no name. Zero could not serve as the end mark, because
// code 0 is an entry of its own.
const ExceptionName gExceptionNames[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
    {0xFFFFFFFF, nullptr},
};

// A linear search up to the end mark. An unlisted code, 0xFFFFFFFF included, gives null, and
// BuildCrashReport then words its first line without a name.
const char* FindExceptionName(uint32_t code)
{
    for (const ExceptionName* entry = gExceptionNames; entry->code != 0xFFFFFFFF; ++entry)
        if (entry->code == code)
            return entry->name;
    return nullptr;
}

// Both separators count, so "/opt/a/b.so" gives "b.so" and "C:\a\b.dll" gives "b.dll". A path that
// ends in a separator gives an empty name.
std::string GetPathFileName(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetSystemInfoText()
{
    // The display and sound libraries the original report named have no counterpart here, so
    // the application adds no version lines of its own.
    return Platform::GetSystemVersionText();
}

void BuildCrashReport(const Platform::CrashEvent& event, std::string& report, std::string& title)
{
    const char* name = FindExceptionName(event.code);
    // Copied into unsigned long long because the %llX formats need exactly that type, which
    // uint64_t is not on every platform. Eight digits are a minimum width: 0x401000 prints as
    // 00401000, and a longer address is not cut.
    unsigned long long address = event.address;
    unsigned long long thread = event.threadId;
    // Addresses are 64-bit here and printed whole.
    if (name != nullptr)
        report = FormatString("Exception: %s (code 0x%x) at address %08llX in thread %llX\r\n", name,
                              event.code, address, thread);
    else
        report = FormatString("Unknown exception: (code 0x%x) at address %08llX in thread %llX\r\n",
                              event.code, address, thread);
    char modulePath[2048];
    int section = 0;
    uint64_t offset = 0;
    Platform::GetLogicalAddress(event.address, modulePath, sizeof(modulePath), section, offset);
    report += "Module: " + GetPathFileName(modulePath) + "\r\n";
    unsigned long long logicalOffset = offset;
    report += FormatString("Logical Address: %04X:%08llX\r\n", section, logicalOffset);
    report += "\r\n";
    // Section 1 with offset 0x1234 gives "Exception at 0001:00001234". The title is separate from
    // the report, so replacing addresses in the report leaves it unchanged.
    title = FormatString("Exception at %04X:%08llX", section, logicalOffset);
    report += "\r\n";
    report += event.registers;
    report += "\r\n";
    report += GetSystemInfoText();
    // The application object may be absent, in which case the report ends with the system text.
    if (gCrashApp != nullptr)
    {
        std::string info = gCrashApp->GetCrashInfoText();
        if (!info.empty())
            report += "\r\n" + info;
    }
}

} // namespace Tesk
