/*
 * Installs a wxWidgets assertion handler that reports to GoogleTest.
 */
#include "FailOnAssert.h"

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

namespace
{
void FailTheRunningTest(const wxString& file, int line, const wxString& function, const wxString& condition,
                        const wxString& message)
{
    // Reported at the file and line of the assertion itself. The failure is not fatal, so the test
    // runs on after it.
    ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << function.utf8_str() << ": "
                                          << condition.utf8_str() << (message.empty() ? "" : " - ")
                                          << message.utf8_str();
}
} // namespace

void FailTestsOnToolkitAsserts()
{
    wxSetAssertHandler(&FailTheRunningTest);
}
