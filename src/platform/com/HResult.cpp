/*
 * Turns result codes into messages in two stages: a table of system texts, then a generated
 * message for codes the table lacks. The table is built on first use and only read afterwards, so
 * threads can share it without a lock.
 */
#include "platform/com/HResult.h"

#include <cwchar>
#include <map>

namespace {

const std::map<HRESULT, std::wstring>& SystemTexts()
{
    static const std::map<HRESULT, std::wstring> texts{
        {S_OK, L"The operation completed successfully."},
        {E_NOTIMPL, L"Not implemented"},
        {E_NOINTERFACE, L"No such interface supported"},
        {E_POINTER, L"Invalid pointer"},
        {E_FAIL, L"Unspecified error"},
        {E_UNEXPECTED, L"Catastrophic failure"},
        {E_ACCESSDENIED, L"Access is denied."},
        {E_OUTOFMEMORY, L"Not enough memory resources are available to complete this operation."},
        {E_INVALIDARG, L"The parameter is incorrect."},
        {RPC_E_CHANGED_MODE, L"Cannot change thread mode after it is set."},
        {RPC_E_TOO_LATE, L"Security must be initialized before any interfaces are marshalled or unmarshalled. It "
                         L"cannot be changed once initialized."},
        {RPC_E_SERVER_UNAVAILABLE, L"The RPC server is unavailable."},
        {DISP_E_TYPEMISMATCH, L"Type mismatch."},
        {DISP_E_BADVARTYPE, L"Bad variable type."},
        {CLASS_E_NOAGGREGATION, L"Class does not support aggregation (or class object is remote)"},
        {REGDB_E_CLASSNOTREG, L"Class not registered"},
        {CO_E_NOTINITIALIZED, L"CoInitialize has not been called."},
        {CO_E_CLASSSTRING, L"Invalid class string"},
    };
    return texts;
}

} // namespace

std::wstring HResultText(HRESULT result)
{
    const auto found = SystemTexts().find(result);
    return found == SystemTexts().end() ? std::wstring() : found->second;
}

std::wstring ComErrorMessage(HRESULT result)
{
    std::wstring text = HResultText(result);
    if (!text.empty())
        return text;
    // Failure codes are negative as HRESULT; the range test and the hexadecimal output need the
    // unsigned bit pattern.
    const auto bits = static_cast<std::uint32_t>(result);
    // The longest result, "Unknown error 0x" with eight digits, takes 24 characters and a
    // terminator, so it fits.
    wchar_t buffer[48];
    // 0x80040201 gives "IDispatch error #1" and 0x8004FFFF gives #65023, while 0x80040200 lies
    // just outside and gives "Unknown error 0x80040200".
    if (bits >= 0x80040201u && bits <= 0x8004FFFFu)
        std::swprintf(buffer, std::size(buffer), L"IDispatch error #%u", bits - 0x80040200u);
    else
        std::swprintf(buffer, std::size(buffer), L"Unknown error 0x%0X", bits);
    return buffer;
}
