// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Usage.h"

namespace cli {

namespace {

// Keeps the command-line help as one string constant and serves it in two lengths, both views of
// the same characters, so the synopsis shown alone cannot differ from the one in the full help.
// The short form is cut at a marker that is searched for, not at a stored length, so a usage line
// added above the marker appears in it with no other change. The program's name is spelled out
// here and not taken from kProgramName, so a new name has to be changed in both places.
constexpr std::string_view kHelp =
    "Usage: leafsmith-markup generate --title TITLE --author AUTHOR\n"
    "                                 [--input FILE] [--output FILE]\n"
    "                                 [--from ENCODING | --raw]\n"
    "       leafsmith-markup tag br|center|left [--raw]\n"
    "       leafsmith-markup tag font FACE SIZE COLOUR [--raw]\n"
    "       leafsmith-markup tag image FILE WIDTH HEIGHT [--raw]\n"
    "       leafsmith-markup export --format fb2|epub [--input BOOK] --output FILE\n"
    "                               | --chapters\n"
    "                               [--genre G] [--lang L] [--from utf-8]\n"
    "       leafsmith-markup --help | --version\n"
    // The synopsis ends here; ShortUsage() shows only the part above.
    "\n"
    "Turns a chapter into book markup, prints one tag of it, or exports a book as\n"
    "FictionBook 2 or EPUB 3.\n"
    "\n"
    "Commands:\n"
    "  generate         write the book text: a centred header with the title, the\n"
    "                   author, then the source with <BR> before every line break\n"
    "  tag br           print <BR>\n"
    "  tag center       print <DIV ALIGN=\"CENTER\">\n"
    "  tag left         print <DIV ALIGN=\"LEFT\">\n"
    "  tag font         print a FONT tag with the given face, size and colour\n"
    "  tag image        print an IMG tag with the given file, width and height\n"
    "  export           write the book (as Save writes it) as an FB2 or EPUB file:\n"
    "                   the title and the author from its first two lines, a\n"
    "                   chapter at each heading the writer set apart, pictures\n"
    "                   embedded\n"
    "                   (looked up from the book's folder)\n"
    "\n"
    "Options:\n"
    "  --title TITLE    title of the book (may be empty)\n"
    "  --author AUTHOR  author of the book (may be empty)\n"
    "  --input FILE     read the source from FILE instead of standard input\n"
    "  --output FILE    write the book to FILE, exactly that name, replacing it\n"
    "                   only once the whole text is written; default: standard\n"
    "                   output\n"
    "  --from ENCODING  read the source in ENCODING instead of UTF-8: utf-8,\n"
    "                   utf-16le, utf-16be, windows-1251, koi8-r, cp866 or\n"
    "                   iso-8859-5; or auto, which finds it from the source's\n"
    "                   bytes (a byte order mark; UTF-8; UTF-16; the Cyrillic\n"
    "                   code page that reads as the likeliest Russian) and\n"
    "                   names it on standard error when it is not UTF-8; it\n"
    "                   looks at the first 64 KiB, and the rest must be text in\n"
    "                   the encoding found. export finds the book's encoding\n"
    "                   as auto does unless utf-8 or windows-1251 is named\n"
    "  --chapters       export writes no file and prints the chapters it finds\n"
    "  --format FORMAT  export as fb2 or epub\n"
    "  --genre G        FictionBook genre code (default russian_contemporary); an\n"
    "                   EPUB names it by its Russian name\n"
    "  --lang L         language of the book (default ru)\n"
    "  --raw            take the title, the author, the source and tag values as\n"
    "                   windows-1251 bytes and pass the source's bytes unchanged;\n"
    "                   without it they are UTF-8, every line break of the source\n"
    "                   (CR LF, a lone CR or LF, U+2028, U+2029) becomes CR LF\n"
    "                   and the result is windows-1251\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "  --               end of options; later arguments may begin with '-'\n"
    "\n"
    "Options also take the form --name=VALUE.\n"
    "The title, the author and each tag value keep only their first line, up to\n"
    "the first line break, as in the window.\n"
    "Exit status: 0 success, 1 failure (nothing to process, unreadable input,\n"
    "input not in the encoding named or in none that auto finds, unwritable\n"
    "output, text that windows-1251 cannot hold; for export also: the book has\n"
    "no title, a picture missing or of a kind the format does not take, a genre\n"
    "outside the list, a language that is no language tag), 2 usage error.\n";

// Must match the end of the last synopsis line byte for byte, newline included, and must not occur
// earlier in kHelp, because the search stops at the first match. A usage line placed after it
// would be missing from the short form.
constexpr std::string_view kSynopsisEnd = "--help | --version\n";

} // namespace

// The rest of the help follows directly after the end of this view, with no null character
// between, so it has to be written by its length and not as a C string.
std::string_view ShortUsage()
{
    // Adding the marker's 19 characters to its offset puts the cut just after the newline, so the
    // blank line that follows is left out. Were the marker no longer found, npos + 19 would wrap
    // round to 18 and leave only "Usage: leafsmith-m".
    return kHelp.substr(0, kHelp.find(kSynopsisEnd) + kSynopsisEnd.size());
}

// The view points at a literal, so it stays valid until the program ends and nothing is copied.
std::string_view FullHelp()
{
    return kHelp;
}

} // namespace cli
