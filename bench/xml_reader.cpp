// The streaming XML reader against TinyXML on the same 1 MB document, from a file and from memory.
// Ratio = TinyXML time / reader time (above 1: the reader is faster).
#include "XMLParser.h"

#include "PeerReporter.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// A manifest-like document: groups of resources with attributes, text, comments and entities.
std::string MakeDocument()
{
    std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ResourceManifest>\n";
    int id = 0;
    // The size is checked between groups, so the document ends a little over 1,048,576 bytes and
    // no group is cut off.
    while (doc.size() < (1u << 20))
    {
        doc += "  <Resources id=\"Group" + std::to_string(id) + "\">\n";
        doc += "    <!-- images of group " + std::to_string(id) + " -->\n";
        doc += "    <SetDefaults path=\"images\\\\group" + std::to_string(id) + "\" idprefix=\"IMAGE_\"/>\n";
        for (int i = 0; i < 12; ++i)
        {
            // Twelve pictures a group with a stride of 100 keep the ids distinct: group 3 uses
            // PICTURE_300 to PICTURE_311.
            doc += "    <Image id=\"PICTURE_" + std::to_string(id * 100 + i) + "\" path=\"picture" +
                   std::to_string(i) + "\" alphacolor=\"FFFFFF\" rows=\"2\" cols=\"4\"/>\n";
        }
        doc += "    <Sound id=\"SOUND_" + std::to_string(id) + "\" path=\"sounds\\\\click\"/>\n";
        // The entities make a parser decode text rather than just copy it.
        doc += "    <Text id=\"T" + std::to_string(id) + "\">Caf&amp;e &lt;menu&gt; entry number " +
               std::to_string(id) + " with some words</Text>\n";
        doc += "  </Resources>\n";
        ++id;
    }
    return doc + "</ResourceManifest>\n";
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid and both parsers see identical bytes.
const std::string& Document()
{
    static const std::string doc = MakeDocument();
    return doc;
}

const std::string& DocumentPath()
{
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "tesk_bench_xml_reader.xml").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anyone opens it.
        std::ofstream(p, std::ios::binary) << Document();
        return p;
    }();
    return path;
}

// Pulls tokens until the parser stops, counting each as one plus its attributes, so a token with
// five attributes adds 6. The sum gives the benchmark a result that depends on the whole parse.
int CountTokens(Tesk::XMLParser& parser)
{
    Tesk::XMLToken token;
    int count = 0;
    while (parser.NextToken(&token))
        count += static_cast<int>(token.mAttributes.size()) + 1;
    // NextToken's false ends the loop without saying why, so the error state is checked here; a
    // parse cut short would otherwise pass for a fast one.
    if (parser.HasError())
        std::abort();
    return count;
}

void BM_Reader_File(benchmark::State& state)
{
    for (auto _ : state)
    {
        Tesk::XMLParser parser;
        if (!parser.OpenFile(DocumentPath()))
            std::abort();
        benchmark::DoNotOptimize(CountTokens(parser));
    }
    // Both parsers report the document's size as bytes processed, which makes their throughputs
    // comparable.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Document().size()));
}

void BM_TinyXML_File(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Built and destroyed within the iteration, so the time covers making the whole tree and
        // freeing it as well.
        TiXmlDocument doc;
        if (!doc.LoadFile(DocumentPath().c_str()))
            std::abort();
        benchmark::DoNotOptimize(doc.RootElement());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Document().size()));
}

void BM_Reader_Memory(benchmark::State& state)
{
    for (auto _ : state)
    {
        Tesk::XMLParser parser;
        parser.SetSource(Document());
        benchmark::DoNotOptimize(CountTokens(parser));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Document().size()));
}

void BM_TinyXML_Memory(benchmark::State& state)
{
    for (auto _ : state)
    {
        TiXmlDocument doc;
        doc.Parse(Document().c_str());
        // Parse does not report failure by a simple flag, so the document's error state is asked
        // instead.
        if (doc.Error())
            std::abort();
        benchmark::DoNotOptimize(doc.RootElement());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Document().size()));
}

BENCHMARK(BM_Reader_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyXML_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reader_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyXML_Memory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The file is made before any timing starts.
    DocumentPath();
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // CPU time, the median when runs are repeated: other processes disturb wall time.
    for (const char* source : {"File", "Memory"})
    {
        // The names are put together from the pieces, for example BM_Reader_File, so they must
        // keep matching the benchmark functions above.
        const double reader = reporter.Find(std::string("BM_Reader_") + source).cpuTime;
        const double tiny = reporter.Find(std::string("BM_TinyXML_") + source).cpuTime;
        // The ratio is printed for a source when both of its times are positive, which keeps the
        // division off zero.
        if (reader > 0 && tiny > 0)
            std::printf("XML %-6s reader %8.2f ms  TinyXML %8.2f ms  ratio (TinyXML / reader) %.2f\n", source,
                        reader, tiny, tiny / reader);
    }
    benchmark::Shutdown();
    std::remove(DocumentPath().c_str());
    return 0;
}
