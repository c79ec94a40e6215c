// The update site's version file, and the names taken from it.
#include "FuzzInput.h"

#include "app/VersionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartFuzzProcess();
    // The update check decodes the download as UTF-8 the same way.
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    if (const auto offer = ParseVersionFile(text))
    {
        (void)VersionText(offer->version);
        (void)IsPlainFileName(offer->installer);
        (void)IsPlainFileName(offer->notes);
    }
    return 0;
}
