#pragma once
// Archive members made from files on disk: names and text converted to Shift-JIS.
#include <optional>
#include <string>

#include "resource/ArchivePacker.h"

bool IsTextMember(const std::string& name);
// The Shift-JIS form of a UTF-8 text file, or the message naming the first line without one.
std::optional<std::string> TextToSjis(const std::string& file, const std::string& utf8,
                                      std::string* error);
// The member for one file: its name in Shift-JIS and its bytes, text converted when `sjis`.
std::optional<ArchiveMember> ReadMember(const std::string& path, bool sjis, std::string* error);
