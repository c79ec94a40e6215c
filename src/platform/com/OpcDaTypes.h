#pragma once

#include "platform/com/FileTime.h"
#include "platform/com/HResult.h"
#include "platform/com/Variant.h"

#include <optional>
#include <string>
#include <vector>

// Numbers and records of the OPC Data Access custom interfaces. The values are
// the published ones, so codes shown to users and stored with tags read the
// same as with servers elsewhere.

// A handle one side gives an object and the other side hands back unchanged.
using OPCHANDLE = DWORD;

// Quality word: bits 7 and 6 the quality, bits 5..2 the sub-status, 1..0 the limit.
inline constexpr WORD OPC_QUALITY_MASK = 0xC0;
inline constexpr WORD OPC_QUALITY_BAD = 0x00;
inline constexpr WORD OPC_QUALITY_UNCERTAIN = 0x40;
inline constexpr WORD OPC_QUALITY_GOOD = 0xC0;
inline constexpr WORD OPC_QUALITY_COMM_FAILURE = 0x18;
inline constexpr WORD OPC_QUALITY_LOCAL_OVERRIDE = 0xD8;
inline constexpr WORD OPC_QUALITY_SENSOR_CAL = 0x50;

enum OPCDATASOURCE : DWORD
{
    OPC_DS_CACHE = 1,
    OPC_DS_DEVICE = 2,
};

enum OPCBROWSETYPE : DWORD
{
    OPC_BRANCH = 1,
    OPC_LEAF = 2,
    OPC_FLAT = 3,
};

enum OPCNAMESPACETYPE : DWORD
{
    OPC_NS_HIERARCHIAL = 1,
    OPC_NS_FLAT = 2,
};

enum OPCBROWSEDIRECTION : DWORD
{
    OPC_BROWSE_UP = 1,
    OPC_BROWSE_DOWN = 2,
    OPC_BROWSE_TO = 3,
};

enum OPCSERVERSTATE : DWORD
{
    OPC_STATUS_RUNNING = 1,
    OPC_STATUS_FAILED = 2,
    OPC_STATUS_NOCONFIG = 3,
    OPC_STATUS_SUSPENDED = 4,
    OPC_STATUS_TEST = 5,
    OPC_STATUS_COMM_FAULT = 6,
};

// Access rights of an item.
inline constexpr DWORD OPC_READABLE = 1;
inline constexpr DWORD OPC_WRITEABLE = 2;

// Item property ids every server answers.
inline constexpr DWORD OPC_PROPERTY_DATATYPE = 1;
inline constexpr DWORD OPC_PROPERTY_VALUE = 2;
inline constexpr DWORD OPC_PROPERTY_QUALITY = 3;
inline constexpr DWORD OPC_PROPERTY_TIMESTAMP = 4;
inline constexpr DWORD OPC_PROPERTY_ACCESS_RIGHTS = 5;
inline constexpr DWORD OPC_PROPERTY_SCAN_RATE = 6;

inline constexpr HRESULT OPC_E_INVALIDHANDLE = MakeHResult(0xC0040001);
inline constexpr HRESULT OPC_E_BADTYPE = MakeHResult(0xC0040004);
inline constexpr HRESULT OPC_E_PUBLIC = MakeHResult(0xC0040005);
inline constexpr HRESULT OPC_E_BADRIGHTS = MakeHResult(0xC0040006);
inline constexpr HRESULT OPC_E_UNKNOWNITEMID = MakeHResult(0xC0040007);
inline constexpr HRESULT OPC_E_INVALIDITEMID = MakeHResult(0xC0040008);
inline constexpr HRESULT OPC_E_INVALIDFILTER = MakeHResult(0xC0040009);
inline constexpr HRESULT OPC_E_UNKNOWNPATH = MakeHResult(0xC004000A);
inline constexpr HRESULT OPC_E_RANGE = MakeHResult(0xC004000B);
inline constexpr HRESULT OPC_E_DUPLICATENAME = MakeHResult(0xC004000C);
inline constexpr HRESULT OPC_S_UNSUPPORTEDRATE = MakeHResult(0x0004000D);
inline constexpr HRESULT OPC_S_CLAMP = MakeHResult(0x0004000E);
inline constexpr HRESULT OPC_E_INVALID_PID = MakeHResult(0xC0040203);

// What a server reports about itself.
struct OPCSERVERSTATUS
{
    FILETIME ftStartTime;
    FILETIME ftCurrentTime;
    FILETIME ftLastUpdateTime;
    OPCSERVERSTATE dwServerState = OPC_STATUS_RUNNING;
    DWORD dwGroupCount = 0;
    DWORD dwBandWidth = 0;
    WORD wMajorVersion = 0;
    WORD wMinorVersion = 0;
    WORD wBuildNumber = 0;
    std::optional<std::wstring> szVendorInfo; // none when the server gives no text
};

// One item a client asks a group to add.
struct OPCITEMDEF
{
    std::optional<std::wstring> szAccessPath; // none: the server chooses
    std::wstring szItemID;
    BOOL bActive = 1;
    OPCHANDLE hClient = 0;
    std::vector<BYTE> blob;
    VARTYPE vtRequestedDataType = VT_EMPTY; // VT_EMPTY: the item's canonical type
};

// The server's answer for one added item.
struct OPCITEMRESULT
{
    OPCHANDLE hServer = 0;
    VARTYPE vtCanonicalDataType = VT_EMPTY;
    DWORD dwAccessRights = 0;
    std::vector<BYTE> blob;
};

// One item's value as a read delivers it.
struct OPCITEMSTATE
{
    OPCHANDLE hClient = 0;
    FILETIME ftTimeStamp;
    WORD wQuality = OPC_QUALITY_BAD;
    Variant vDataValue;
};
