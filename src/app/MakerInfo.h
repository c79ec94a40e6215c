#pragma once

// Who makes the program, as the About box names them. Placeholders, kept in
// this one place until the maker's own details are settled.
struct MakerInfo
{
    const char* name;
    const char* site;  // https address
    const char* mail;  // bare address
    const char* developers;
    const char* designers;
    int firstYear;     // of the copyright line
};

inline constexpr MakerInfo maker{
    "Dravik-Works",
    "https://www.example.com/",
    "support@example.com",
    "The Quorvel development team",
    "The Quorvel design team",
    2024,
};
