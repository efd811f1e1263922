#pragma once

#include "ArgumentParser.h"

#include "Cp1251Text.h"

#include <string>

// The two commands on bytes in memory; reading and writing is the caller's.
namespace cli {

// The book text, windows-1251, for a generate request and the source bytes
// it read. Throws NothingToProcess when the source is empty and, outside raw
// mode, CommandError when a text is not UTF-8 or holds a character
// windows-1251 cannot hold.
markup::Text GenerateBookText(const GenerateRequest &request, markup::TextView source);

// The tag, windows-1251. Throws CommandError outside raw mode for a value
// that is not UTF-8 or that windows-1251 cannot hold.
markup::Text BuildTagText(const TagRequest &request);

// The generator's message for an empty source, in UTF-8 for the terminal.
std::string NothingToProcessMessage();

} // namespace cli
