/*
 * Keeps an item's value, quality, time stamp and error as an independent record, and copies whole
 * maps of such records. Every value copy goes through CopyValue, which turns a failed copy into an
 * OPCException carrying the caller's text.
 */
#include "connectivity/opcda/OPCItemData.h"

#include "connectivity/opcda/OPCException.h"

namespace {

void CopyValue(Variant& destination, const Variant& source, const wchar_t* failure)
{
    if (FAILED(VariantCopy(destination, source)))
        throw OPCException(failure);
}

} // namespace

OPCItemData::OPCItemData(COPCItem* item) : item(item) {}

OPCItemData::OPCItemData(COPCItem* item, HRESULT error) : item(item), error(error) {}

OPCItemData::OPCItemData(COPCItem* item, const Variant& value, WORD quality, const FILETIME& timeStamp, HRESULT error)
    : item(item), quality(quality), timeStamp(timeStamp), error(error)
{
    CopyValue(this->value, value, L"OPCItemData::OPCItemData: VarCopy FAILED");
}

OPCItemData::OPCItemData(const OPCItemData& other)
    : item(other.item), quality(other.quality), timeStamp(other.timeStamp), error(other.error)
{
    CopyValue(value, other.value, L"OPCItemData::OPCItemData: VariantCopy() FAILED");
}

OPCItemData& OPCItemData::operator=(const OPCItemData& other)
{
    if (this == &other)
        return *this;
    // The copy that can throw comes first, so on failure the item, quality, time stamp and error
    // are still the old ones.
    CopyValue(value, other.value, L"OPCItemData::operator=: VariantCopy() FAILED");
    item = other.item;
    quality = other.quality;
    timeStamp = other.timeStamp;
    error = other.error;
    return *this;
}

OPCItemData::~OPCItemData()
{
    VariantClear(value);
}

void OPCItemData::set(const Variant& newValue, WORD newQuality, const FILETIME& newTimeStamp, HRESULT newError)
{
    // As in the assignment, the value goes first, so a failed copy does not pair an old value with
    // a new quality or time.
    CopyValue(value, newValue, L"OPCItemData::set: VariantCopy() FAILED");
    quality = newQuality;
    timeStamp = newTimeStamp;
    error = newError;
}

void OPCItemData::set(const OPCITEMSTATE& state)
{
    CopyValue(value, state.vDataValue, L"OPCItemData::set: VariantCopy() FAILED");
    quality = state.wQuality;
    timeStamp = state.ftTimeStamp;
}

OPCItemDataMap CopyItemDataMap(const OPCItemDataMap& source)
{
    OPCItemDataMap copy;
    for (const auto& [handle, data] : source)
        copy.emplace(handle, data ? std::make_unique<OPCItemData>(*data) : nullptr);
    return copy;
}
