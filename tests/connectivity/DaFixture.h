#pragma once

// What the OPC DA tests share: COM entered on the test thread, a stand-in
// server with a class id of its own per test, the action log's rows, the
// reason an OPC call throws, and receivers that let a test wait (bounded)
// for the server's thread.
#include "DaTestServer.h"
#include "RecordedMessages.h"
#include "connectivity/DataTypeNames.h"
#include "connectivity/opcda/OPCException.h"
#include "core/AppContext.h"
#include "core/MessageList.h"
#include "platform/com/ComInit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

// COM entered on the calling thread for the object's life.
class ComThread
{
public:
    ComThread() : result_(InitCom(0)) {}
    ~ComThread()
    {
        if (SUCCEEDED(result_))
            UninitCom();
    }
    HRESULT Result() const { return result_; }

private:
    HRESULT result_;
};

// A class id no other test uses.
inline CLSID TestClassId()
{
    static std::uint32_t next = 0x7E570000;
    return CLSID{++next, 0x1234, 0x4321, {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18}};
}

inline DaTestServerOptions TestServerOptions(const std::wstring& progId, bool flat = false,
                                             const std::wstring& host = std::wstring())
{
    DaTestServerOptions options;
    options.host = host;
    options.classId = TestClassId();
    options.progId = progId;
    options.categories = {CATID_OPCDAServer20};
    options.flat = flat;
    return options;
}

inline constexpr auto CallbackTimeout = std::chrono::seconds(10);

// Runs `call` and returns the reason of the OPCException it throws ("" when none).
inline std::wstring ReasonOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const OPCException& failure) {
        return failure.reasonString();
    }
    return L"";
}
