#include "StrategyGuide.h"

#include "Image.h"
#include "XmlDepth.h"

#include <tinyxml.h>

namespace Tesk
{

namespace
{

const char* TextOf(const TiXmlElement* element)
{
    const char* text = element != nullptr ? element->GetText() : nullptr;
    return text != nullptr ? text : "";
}

void AddBlock(GuidePage& page, int style, const std::string& text)
{
    GuideBlock block;
    block.mStyle = style;
    block.mText = text;
    page.mBlocks.push_back(std::move(block));
}

void AddSpacer(GuidePage& page)
{
    AddBlock(page, 0, " ");
}

// The contents page; the indexes of its entry blocks, in order, go to entries.
void ReadContents(const TiXmlElement* toc, GuidePage& contents, std::vector<std::size_t>& entries)
{
    const TiXmlElement* title = toc != nullptr ? toc->FirstChildElement("h2") : nullptr;
    if (title != nullptr)
    {
        AddSpacer(contents);
        AddBlock(contents, 1, TextOf(title));
    }
    AddSpacer(contents);
    const TiXmlElement* list = toc != nullptr ? toc->FirstChildElement("ul") : nullptr;
    for (const TiXmlElement* entry = list != nullptr ? list->FirstChildElement() : nullptr; entry != nullptr;
         entry = entry->NextSiblingElement())
    {
        AddSpacer(contents);
        entries.push_back(contents.mBlocks.size());
        AddBlock(contents, 0, TextOf(entry));
    }
}

void ReadPage(const TiXmlElement* source, const TiXmlElement* chapterTitle, GuidePage& page)
{
    if (chapterTitle != nullptr)
    {
        AddBlock(page, 1, TextOf(chapterTitle));
        AddSpacer(page);
    }
    for (const TiXmlElement* img = source->FirstChildElement("img"); img != nullptr;
         img = img->NextSiblingElement("img"))
    {
        GuideShot shot;
        const char* src = img->Attribute("src");
        shot.mFile = src != nullptr ? src : "";
        page.mShots.push_back(std::move(shot));
    }
    const TiXmlElement* list = source->FirstChildElement("ul");
    for (const TiXmlElement* line = list != nullptr ? list->FirstChildElement() : nullptr; line != nullptr;
         line = line->NextSiblingElement())
        AddBlock(page, 0, std::string("- ") + TextOf(line));
}

} // namespace

GuideShot::GuideShot() = default;
GuideShot::~GuideShot() = default;
GuideShot::GuideShot(GuideShot&&) noexcept = default;
GuideShot& GuideShot::operator=(GuideShot&&) noexcept = default;

void GuidePage::Clear()
{
    mBlocks.clear();
    mShots.clear();
}

bool ParseGuide(const char* text, std::size_t size, GuidePages& pages)
{
    pages.clear();
    pages.push_back(std::make_unique<GuidePage>());
    // TinyXML reads a terminated string; the copy also ends the text at the data's real end.
    TiXmlDocument document;
    if (!ParseBoundedXml(std::string(text, size), document, TIXML_ENCODING_LEGACY))
        return false;
    const TiXmlElement* root = document.FirstChildElement("xml");
    const TiXmlElement* toc = root != nullptr ? root->FirstChildElement("toc") : nullptr;
    std::vector<std::size_t> entries;
    ReadContents(toc, *pages.front(), entries);
    const TiXmlElement* guide = root != nullptr ? root->FirstChildElement("guide") : nullptr;
    std::size_t k = 0;
    // The chapters are the first "chapter" and every element after it, and likewise the pages;
    // comments between them are passed over.
    for (const TiXmlElement* chapter = guide != nullptr ? guide->FirstChildElement("chapter") : nullptr;
         chapter != nullptr; chapter = chapter->NextSiblingElement(), ++k)
    {
        // A chapter without a contents entry is still read, only nothing links to it; an entry
        // of a chapter without pages links nowhere.
        const TiXmlElement* first = chapter->FirstChildElement("page");
        if (k < entries.size() && first != nullptr)
            pages.front()->mBlocks[entries[k]].mLink = static_cast<int>(pages.size());
        const TiXmlElement* title = chapter->FirstChildElement("h2");
        for (const TiXmlElement* source = first; source != nullptr; source = source->NextSiblingElement())
        {
            pages.push_back(std::make_unique<GuidePage>());
            ReadPage(source, title, *pages.back());
        }
    }
    return true;
}

} // namespace Tesk
