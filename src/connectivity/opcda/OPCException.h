#pragma once

#include <exception>
#include <string>

// What every class of the OPC DA layer throws when a server call fails: the
// class and method joined by two colons, a colon, a blank and the failure,
// e.g. "COPCGroup::addItem: FAILED to add item". The texts are fixed English
// (callers log them, users see them only in logs); no error code is carried.
class OPCException : public std::exception
{
public:
    explicit OPCException(std::wstring reason);

    const std::wstring& reasonString() const { return reason_; }
    // The reason as UTF-8.
    const char* what() const noexcept override { return narrow_.c_str(); }

private:
    std::wstring reason_;
    std::string narrow_;
};
