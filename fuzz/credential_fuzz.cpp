// Stored credentials: a token deciphered with a fixed key, and the same bytes
// as the installation's key file.
#include "FuzzInput.h"

#include "core/CipherKey.h"
#include "core/TeaCipher.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartFuzzProcess();
    static const TeaCipher cipher(0x01234567u, 0x89abcdefu, 0xfedcba98u, 0x76543210u);
    (void)cipher.DecryptString(wxString::FromUTF8(reinterpret_cast<const char*>(data), size));

    const std::filesystem::path keyFile = WriteFuzzFile(data, size, std::string("key/") + kCipherKeyFileName);
    // The key file is kept readable by its owner only; a looser one is a
    // different path through the reader, and not the one worth fuzzing.
    std::filesystem::permissions(keyFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    (void)LoadOrCreateCipherKey(keyFile.parent_path());
    return 0;
}
