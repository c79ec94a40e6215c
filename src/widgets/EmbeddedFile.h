#pragma once

#include <span>
#include <string_view>

// A file compiled into the program (see quorvel_embed_files in cmake/Quorvel.cmake).
struct EmbeddedFile
{
    std::string_view name; // file name with extension, no folder
    std::string_view text;
};

// The SVG icons of resources/icons.
std::span<const EmbeddedFile> EmbeddedIconFiles();
