// store/complemented_line.h: the lines of the state files as they lie on disk: a text filled with
// zero bytes to a fixed width, every byte complemented (255 - b), so that the files do not read as
// plain text in an editor.
#pragma once

#include <cstddef>
#include <string>

// The byte as stored, or the stored byte read back: the complement is its own inverse.
inline unsigned char complement(unsigned char byte)
{
    return static_cast<unsigned char>(255 - byte);
}

// Every byte of text complemented.
std::string complement(std::string text);

// The stored field of text, without its line break: text cut or filled with zero bytes to width,
// then complemented.
std::string complemented_field(const std::string& text, std::size_t width);

// The stored line of text: its field and the line break.
std::string complemented_line(const std::string& text, std::size_t width);
