#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>
#include <system_error>

// What the plot library's CSV files (XY curves, trend traces) share beyond
// the field rules of core/CsvText.h: an optional UTF-8 byte-order mark in
// front of a file that is replaced atomically.

// Replaces the file atomically with the text, after a byte-order mark when
// withBom. False when it cannot be written, with the system's reason in
// `error` when one is passed.
bool plotWriteCsvFile(const wxString& path, std::string_view utf8Text, bool withBom, std::error_code* error = nullptr);
// The bytes plotWriteCsvFile writes.
std::string plotCsvFileBytes(std::string utf8Text, bool withBom);
