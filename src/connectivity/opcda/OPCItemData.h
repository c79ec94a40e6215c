#pragma once

#include "platform/com/OpcDaTypes.h"

#include <map>
#include <memory>

class COPCItem;

// One item's data as a server delivered it: value, quality word, time stamp
// and the item's result code. The value is the record's own copy; a value
// whose type code is undefined cannot be copied and makes the constructor,
// the assignment or `set` throw OPCException.
class OPCItemData
{
public:
    // Empty: no value, quality 0, no time, no error.
    explicit OPCItemData(COPCItem* item = nullptr);
    // A failed item: no value, quality 0, no time.
    OPCItemData(COPCItem* item, HRESULT error);
    OPCItemData(COPCItem* item, const Variant& value, WORD quality, const FILETIME& timeStamp, HRESULT error);
    OPCItemData(const OPCItemData& other);
    OPCItemData& operator=(const OPCItemData& other);
    ~OPCItemData();

    void set(const Variant& value, WORD quality, const FILETIME& timeStamp, HRESULT error);
    // Value, quality and time stamp of a read result; the error stays.
    void set(const OPCITEMSTATE& state);

    Variant value;
    COPCItem* item = nullptr; // not owned
    WORD quality = 0;
    FILETIME timeStamp;
    HRESULT error = S_OK;
};

// Item data by client handle. An entry may be present without data (null):
// a request that is waiting for the item's answer.
using OPCItemDataMap = std::map<OPCHANDLE, std::unique_ptr<OPCItemData>>;

// A copy with an entry of its own per entry of `source`.
OPCItemDataMap CopyItemDataMap(const OPCItemDataMap& source);
