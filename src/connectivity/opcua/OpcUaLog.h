#pragma once

#include <open62541/plugin/log.h>
#include <wx/string.h>

#include <cstdint>
#include <mutex>

// The OPC UA stack's log: one logger for every stack client of the process,
// writing "opcua.log" in the "Log" data folder. Lines below the level are
// dropped (information by default); past the size cap the file becomes
// "opcuaOld.log" and a new one begins. Without a "Log" folder nothing is written.
// Callable from any thread.
class OpcUaLog
{
public:
    static OpcUaLog& Instance();

    // The logger to put into a stack configuration before its defaults are
    // applied. It lives as long as the process; the stack never frees it.
    UA_Logger* Logger() { return &logger_; }

    void SetLevel(UA_LogLevel level);
    UA_LogLevel GetLevel() const;
    void SetSizeCap(std::uintmax_t bytes);

    // The file written now: "opcua.log" in the "Log" folder, "" when there is none.
    static wxString FilePath();

    void Write(UA_LogLevel level, UA_LogCategory category, const wxString& text);

private:
    OpcUaLog();
    static void LogCallback(void* context, UA_LogLevel level, UA_LogCategory category, const char* message,
                            va_list arguments);

    UA_Logger logger_{};
    mutable std::mutex mutex_;
    UA_LogLevel level_ = UA_LOGLEVEL_INFO;
    std::uintmax_t sizeCap_ = 10 * 1024 * 1024;
};
