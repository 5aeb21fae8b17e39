// shell/safe_file.h: writing a state file whole or not at all.
#pragma once

#include <string>

// Replaces the file at path with bytes. The bytes go to a new file of an unpredictable name in the
// same directory, are flushed and synced, and that file is renamed over path, so a crash, a kill
// or a full disk leaves either the old file or the new one, never a mixture. Returns false, with
// the old file untouched, when anything fails.
bool write_file_safely(const std::string& path, const std::string& bytes);

// Removes the temporary files that a write killed between creating and renaming them left beside
// path (path followed by a dot and six characters, as write_file_safely names them). Only regular
// files are removed, never a link or a directory.
void remove_stale_temporaries(const std::string& path);
