#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

class wxString;
class wxXmlDocument;

// Replaces the file at `path` in one step: the bytes go to a new file beside
// it, which is flushed to disk and then renamed over the old one, so a reader,
// a crash or a full disk never meets a half-written file or no file at all.
// Without a `mode` the file gets the permissions of the file it replaces, or
// those of any new file (0666 less the umask); with one, exactly that mode,
// and the bytes are never readable by more than the owner before it is set.
// False when anything failed; the old file is then as it was and nothing new
// is left behind. Nothing is logged: the caller says what went wrong in its
// own words.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<std::filesystem::perms> mode = std::nullopt);
// The same; on failure `error` holds the system's reason ("No space left on
// device"), so that the user can be told why and not only that.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::error_code& error,
                         std::optional<std::filesystem::perms> mode = std::nullopt);
// The same for a path named the toolkit's way.
bool WriteFileAtomically(const wxString& path, std::string_view bytes);
bool WriteFileAtomically(const wxString& path, std::string_view bytes, std::error_code& error);

// The document as `wxXmlDocument::Save` writes it with that indentation,
// written as above. Every file the program writes reads back: characters XML
// cannot carry (control characters but tab, line feed and carriage return;
// lone surrogates) are written as U+FFFD (core/XmlDocumentText.h).
bool SaveXmlAtomically(const wxXmlDocument& document, const std::filesystem::path& path, int indent = 2);
// The same, with the reason of a failure in `error`.
bool SaveXmlAtomically(const wxXmlDocument& document, const std::filesystem::path& path, std::error_code& error,
                       int indent = 2);

// Moves a file that exists but cannot be used aside to "<file>.invalid"
// (replacing an older one), so that the next save does not destroy what it
// still holds; returns that name. On failure `error` holds the reason and the
// file is where it was.
std::filesystem::path SetAsideAsInvalid(const std::filesystem::path& file, std::error_code& error);

// Why a write failed, naming the file: "The file '<path>' could not be
// written: No space left on device."; without a reason, only that it could
// not. Translated for the user; `translated` false for the program log.
wxString WriteFailureText(const wxString& path, const std::error_code& error, bool translated = true);
