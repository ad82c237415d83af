/*
 * Gives list values sole ownership of their elements: copying duplicates each one, and Clear frees
 * them for both assignment and destruction.
 */
#include "DataElement.h"

namespace Tesk
{

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(other)
{
    mElementVector.reserve(other.mElementVector.size());
    for (const DataElement* element : other.mElementVector)
        mElementVector.push_back(element->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other)
{
    // Without this test, assigning a list to itself would free the elements it is about to copy.
    if (this == &other)
        return *this;
    Clear();
    for (const DataElement* element : other.mElementVector)
        mElementVector.push_back(element->Duplicate());
    return *this;
}

ListDataElement::~ListDataElement()
{
    Clear();
}

void ListDataElement::Clear()
{
    for (DataElement* element : mElementVector)
        delete element;
    mElementVector.clear();
}

} // namespace Tesk
