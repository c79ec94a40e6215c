#pragma once

#include "platform/com/Unknown.h"

#include <string>

// Makes the OPC server list component of a computer and answers `iid`.
HRESULT CreateServerListComponent(const std::wstring& host, const IID& iid, void** out);
