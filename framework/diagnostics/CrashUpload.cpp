/*
 * Builds the HTTP request that carries a crash report as a multipart form. A boundary that occurs
 * in none of the variable parts is chosen first, the body is assembled with it, and the headers
 * are put in front last because they state the body's length.
 */
#include "CrashReportState.h"

#include <vector>

namespace Tesk
{

namespace
{

const char kBoundary[] = "---------------------------7d3e1f30eec";

// The empty line after the header ends the part's headers, and the final line break belongs to the
// delimiter that follows, not to the value.
std::string Part(const std::string& boundary, const std::string& name, const std::string& value)
{
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n" + "\r\n" +
           value + "\r\n";
}

} // namespace

std::string ChooseCrashBoundary(const CrashHandOver& handOver, const std::string& userText,
                                const std::string& demoBytes)
{
    // Holds pointers to avoid copying a large recording. Any new variable text added to the body
    // must be listed here too, or the boundary could occur in it unnoticed.
    std::vector<const std::string*> parts = {&handOver.product, &handOver.version, &userText,
                                             &handOver.title,   &handOver.report,  &demoBytes};
    for (const auto& [name, value] : handOver.fields)
    {
        parts.push_back(&name);
        parts.push_back(&value);
    }
    // A boundary inside a part would cut it short at the server.
    std::string boundary = kBoundary;
    // The plain boundary is tried first, then the same text with 0, 1, 2 and so on appended. The
    // loop ends because finite parts can contain just a finite number of these candidates.
    for (int attempt = 0;; ++attempt)
    {
        bool clashes = false;
        for (const std::string* part : parts)
            clashes = clashes || part->find(boundary) != std::string::npos;
        if (!clashes)
            return boundary;
        boundary = kBoundary + std::to_string(attempt);
    }
}

std::string BuildCrashUploadRequest(const CrashHandOver& handOver, const std::string& userText,
                                    const std::string* demoBytes, const std::string& host)
{
    std::string boundary = ChooseCrashBoundary(handOver, userText, demoBytes ? *demoBytes : std::string());
    std::string body;
    for (const auto& [name, value] : handOver.fields)
        body += Part(boundary, name, value);
    body += Part(boundary, "prod", handOver.product);
    body += Part(boundary, "version", handOver.version);
    body += Part(boundary, "usertext", userText);
    body += Part(boundary, "errortitle", handOver.title);
    body += Part(boundary, "errortext", handOver.report);
    // A null pointer leaves the recording's part out, while an empty string still sends the part
    // with no content.
    if (demoBytes != nullptr)
        body += "--" + boundary +
                "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"brimla.dmo\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n" +
                *demoBytes + "\r\n";
    // The two extra dashes mark the end of the whole form. The body must be complete here, since
    // its size goes into Content-Length.
    body += "--" + boundary + "--\r\n";
    return "POST /tavrin_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + boundary +
           "\r\nUser-Agent: Mozilla/4.0 (compatible; brimla)\r\nHost: " + host +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace Tesk
