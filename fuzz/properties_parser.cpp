/*
 * Parses the input as properties text from a memory buffer. The parser hands the values it reads
 * to a target, here a set of maps keyed by id. Nothing inspects the maps afterwards, so a finding
 * is a crash or a sanitizer report.
 */
#include "Buffer.h"
#include "PropertiesParser.h"
#include "PropertiesTarget.h"

#include <map>

namespace
{

class Maps : public Tesk::PropertiesTarget
{
public:
    void SetStringProperty(const std::string& id, const std::wstring& text) override { strings[id] = text; }
    void SetBooleanProperty(const std::string& id, bool value) override { booleans[id] = value; }
    void SetIntegerProperty(const std::string& id, int value) override { integers[id] = value; }
    void SetDoubleProperty(const std::string& id, double value) override { doubles[id] = value; }
    void AddStringArrayProperty(const std::string& id, const std::vector<std::string>& list) override
    {
        // emplace keeps the first list given for a repeated id, while the setters above keep the
        // last value.
        arrays.emplace(id, list);
    }

    std::map<std::string, std::wstring> strings;
    std::map<std::string, bool> booleans;
    std::map<std::string, int> integers;
    std::map<std::string, double> doubles;
    std::map<std::string, std::vector<std::string>> arrays;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Maps maps;
    Tesk::PropertiesParser parser(&maps);
    Tesk::Buffer buffer;
    buffer.SetData(data, static_cast<int>(size));
    parser.ParseBuffer(&buffer);
    return 0;
}
