// store/complemented_line.cpp: the complemented fields of the state files.
#include "store/complemented_line.h"

std::string complement(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(complement(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string complemented_field(const std::string& text, std::size_t width)
{
    std::string field = text.substr(0, width);
    // Padding is complemented too: "AB" at width 4 is stored as BE BD FF FF.
    field.resize(width, '\0');
    return complement(std::move(field));
}

std::string complemented_line(const std::string& text, std::size_t width)
{
    // Appended after complementing, so the break stays a plain newline and the line takes width +
    // 1 bytes.
    return complemented_field(text, width) + '\n';
}
