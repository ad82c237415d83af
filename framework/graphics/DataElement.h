#pragma once

#include <string>
#include <vector>

namespace Tesk
{

// A value of the descriptor language: a word as written or a list of values.
class DataElement
{
public:
    bool mIsList = false;

    virtual ~DataElement() = default;
    // A deep copy on the heap, owned by the caller.
    virtual DataElement* Duplicate() const = 0;
};

class SingleDataElement : public DataElement
{
public:
    std::string mString; // exactly as written, quotes included

    SingleDataElement() = default;
    explicit SingleDataElement(const std::string& text) : mString(text) {}
    SingleDataElement(const SingleDataElement& other) = default;
    DataElement* Duplicate() const override { return new SingleDataElement(*this); }
};

class ListDataElement : public DataElement
{
public:
    std::vector<DataElement*> mElementVector; // owned

    ListDataElement() { mIsList = true; }
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);
    ~ListDataElement() override;
    DataElement* Duplicate() const override { return new ListDataElement(*this); }
    void Clear();
};

} // namespace Tesk
