#pragma once

#include <clocale>
#include <string>

// Switches the C locale to a decimal-comma one for the life of the object
// (scripts/install-deps installs de_DE.UTF-8).
class CommaLocale
{
public:
    CommaLocale() : previous_(std::setlocale(LC_ALL, nullptr))
    {
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool Active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};
