#pragma once

#include <wx/string.h>

#include <optional>
#include <vector>

// An application's name is unique within its project: the automatic trend
// logs are named project.application.page, and two applications of one name
// would write one file. Names are compared without regard to case, since a
// file system may not tell them apart either.

// `base` when no application is named so, else `base` followed by a blank
// and the smallest number from 2 that makes it unique ("New application 2").
wxString UniqueApplicationName(const std::vector<wxString>& names, const wxString& base);

// Why an application may not be renamed to `wanted`: another application of
// the project (all names but the renamed one's, `others`) has that name. None
// when the name is free.
std::optional<wxString> RenameRefusal(const std::vector<wxString>& others, const wxString& wanted);
