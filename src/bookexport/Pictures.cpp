// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Pictures.h"

#include "BookExport.h"
#include "XmlText.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace bookexport {

namespace {

// Turns the names given in a book's image tags into local paths, reads the files and tells what
// kind of picture each holds. A source goes through LocalPathOf, ReadFile and PictureKindOf in
// that order, a nullopt at one step making those after it fail too. LoadPictures runs this over a
// whole list, gathers the faults and throws one exception for them all at the end, so a caller
// gets either every distinct picture or none. PictureKinds runs the same steps lazily by index,
// keeps the kind and falls back to JPEG instead of throwing.
bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The scheme of an address ("file", "http"), as URL parsers find it: a
// letter, then letters, digits, '+', '-' or '.', then ':'. Empty for none.
std::u16string_view SchemeOf(std::u16string_view source)
{
    if (source.empty() || !IsAsciiLetter(source.front())) {
        return {};
    }
    for (std::size_t i = 1; i < source.size(); ++i) {
        const char16_t c = source[i];
        if (c == u':') {
            return source.substr(0, i);
        }
        if (!IsAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.') {
            return {};
        }
    }
    return {};
}

// Only `text` is folded ('F' is 70, plus 32 is 102, 'f'), so `lowerCase` must hold no capitals.
// The sizes are compared first because std::equal reads as many units from the second range as the
// first one has.
bool EqualsIgnoringAsciiCase(std::u16string_view text, std::u16string_view lowerCase)
{
    return text.size() == lowerCase.size() &&
           std::equal(text.begin(), text.end(), lowerCase.begin(), [](char16_t a, char16_t b) {
               return (a >= u'A' && a <= u'Z' ? char16_t(a + 32) : a) == b;
           });
}

// -1 marks a character that is no hex digit, since 0 is a value of its own.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%20" gives 2 * 16 + 0 = 32, a space. A '%' without two hex digits after it, as in
        // "100%", is kept as it stands.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::optional<std::string> ReadFile(const std::filesystem::path &path)
{
    std::error_code error;
    // Folders and devices are refused here. The overload with an error code returns false instead
    // of throwing when the path cannot be examined.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) {
        return std::nullopt;
    }
    // An empty file gives an empty string, not nullopt, so LoadPictures reports it as no picture
    // rather than as unreadable.
    return std::move(bytes).str();
}

// Whether an SVG drawing opens the text: an optional byte order mark, XML
// declaration, comments and doctype, then an <svg> element.
bool LooksLikeSvg(std::string_view bytes)
{
    std::string_view head = bytes.substr(0, 4096);
    if (head.starts_with("\xEF\xBB\xBF")) {
        head.remove_prefix(3);
    }
    // Each pass drops one piece of the prolog, say the XML declaration and then the doctype, until
    // <svg stands in front. Anything but white space before the next '<' means the text is no
    // drawing.
    while (true) {
        const std::size_t open = head.find('<');
        if (open == std::string_view::npos) {
            return false;
        }
        if (head.substr(0, open).find_first_not_of(" \t\r\n") != std::string_view::npos) {
            return false;
        }
        head.remove_prefix(open);
        // The character after the name is checked so that a longer element name, such as <svgs>,
        // does not pass.
        if (head.starts_with("<svg") && head.size() > 4 &&
            (head[4] == ' ' || head[4] == '>' || head[4] == '\t' || head[4] == '\r' ||
             head[4] == '\n')) {
            return true;
        }
        // A comment may hold '>' itself, so its end is looked for as "-->".
        const std::string_view close = head.starts_with("<!--") ? "-->" : ">";
        const std::size_t end = head.find(close);
        if (end == std::string_view::npos || !(head.starts_with("<?") || head.starts_with("<!"))) {
            return false;
        }
        head.remove_prefix(end + close.size());
    }
}

} // namespace

std::optional<std::filesystem::path> LocalPathOf(std::u16string_view source,
                                                 const std::filesystem::path &folder)
{
    const std::u16string_view scheme = SchemeOf(source);
    // "C:\..." parses with a one-letter scheme: a drive, not an address.
    if (scheme.size() > 1) {
        if (!EqualsIgnoringAsciiCase(scheme, u"file")) {
            return std::nullopt;
        }
        std::string rest = Utf8Of(source.substr(scheme.size() + 1));
        if (rest.starts_with("//")) {
            // "file://host/...": only an empty host is this machine.
            const std::size_t slash = rest.find('/', 2);
            if (slash != 2) {
                return std::nullopt;
            }
            rest.erase(0, 2);
        }
        // The query and fragment are cut off before decoding, so that an encoded "%23" becomes a
        // '#' in the name instead of ending it.
        const std::size_t end = rest.find_first_of("?#");
        return std::filesystem::path(PercentDecoded(std::string_view(rest).substr(0, end)));
    }
    if (source.starts_with(u"//") || source.starts_with(u"\\\\")) {
        // A network share.
        return std::nullopt;
    }
    const std::filesystem::path path(Utf8Of(source));
    return path.is_absolute() ? path : folder / path;
}

std::optional<PictureKind> PictureKindOf(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xD8\xFF")) {
        return PictureKind::Jpeg;
    }
    if (bytes.starts_with("\x89PNG\r\n\x1A\n")) {
        return PictureKind::Png;
    }
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) {
        return PictureKind::Gif;
    }
    // RIFF is a container for other formats too. Its length fills bytes 4 to 7, and the name at 8
    // tells WebP from the rest.
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") {
        return PictureKind::WebP;
    }
    // SVG has no fixed signature and needs a scan of the text, made once the cheap comparisons
    // have failed.
    if (LooksLikeSvg(bytes)) {
        return PictureKind::Svg;
    }
    return std::nullopt;
}

std::string_view MediaTypeOf(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Jpeg:
        return "image/jpeg";
    case PictureKind::Png:
        return "image/png";
    case PictureKind::Gif:
        return "image/gif";
    case PictureKind::WebP:
        return "image/webp";
    case PictureKind::Svg:
        return "image/svg+xml";
    }
    // Reached just for a value outside the enumerators, since each of the five returns above.
    return "application/octet-stream";
}

std::string_view ExtensionOf(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Jpeg:
        return "jpg";
    case PictureKind::Png:
        return "png";
    case PictureKind::Gif:
        return "gif";
    case PictureKind::WebP:
        return "webp";
    case PictureKind::Svg:
        return "svg";
    }
    return "bin";
}

namespace {

std::string_view KindName(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Jpeg:
        return "JPEG";
    case PictureKind::Png:
        return "PNG";
    case PictureKind::Gif:
        return "GIF";
    case PictureKind::WebP:
        return "WebP";
    case PictureKind::Svg:
        return "SVG";
    }
    return "picture";
}

// What is wrong with one picture, for the message that names them all.
std::string Fault(const std::u16string &source, const std::optional<std::filesystem::path> &path,
                  const std::optional<std::string> &bytes, std::optional<PictureKind> kind,
                  const std::vector<PictureKind> &accepted, std::string_view formatName)
{
    const std::string name = "\"" + Utf8Of(source) + "\"";
    if (source.empty()) {
        return "an image tag names no picture";
    }
    // The checks follow the order in which a load can fail, and each relies on those before it:
    // `*path` below may be read because an absent path has returned here.
    if (!path) {
        return name + " is a web or network address, not a local file";
    }
    if (!bytes) {
        std::error_code error;
        return std::filesystem::exists(*path, error) ? name + " cannot be read"
                                                     : name + " is missing";
    }
    if (!kind) {
        return name + " is not a JPEG, PNG, GIF, WebP or SVG picture";
    }
    // Three accepted kinds read "JPEG, PNG and GIF", two read "JPEG and PNG", and one stands
    // alone.
    std::string kinds;
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        kinds += std::string(i == 0                     ? ""
                             : i + 1 == accepted.size() ? " and "
                                                        : ", ") +
                 std::string(KindName(accepted[i]));
    }
    return name + " is " + std::string(*kind == PictureKind::Svg ? "an " : "a ") +
           std::string(KindName(*kind)) + " picture; " + std::string(formatName) + " takes " +
           kinds + " only";
}

} // namespace

std::vector<Picture> LoadPictures(const std::vector<std::u16string> &sources,
                                  const std::filesystem::path &folder,
                                  const std::vector<PictureKind> &accepted,
                                  std::string_view formatName,
                                  const std::function<void(std::size_t done)> &loaded)
{
    std::vector<Picture> pictures;
    std::vector<std::u16string> missing;
    std::vector<UnsuitablePicture> unsuitable;
    std::string faults;
    std::size_t done = 0;
    for (const std::u16string &source : sources) {
        // The count is reported at the start of the next round, so that sources left by `continue`
        // are counted too. The last count follows the loop, once it is known that nothing is
        // missing: three good sources give 1, 2 and 3.
        if (loaded && done > 0) {
            loaded(done);
        }
        ++done;
        // A name met before is skipped whether it loaded or failed, so a fault is told once and
        // the result can be shorter than `sources`. Names are compared as text: "a.png" and
        // "./a.png" are read separately.
        const bool seen =
            std::any_of(pictures.begin(), pictures.end(),
                        [&](const Picture &picture) { return picture.source == source; }) ||
            std::find(missing.begin(), missing.end(), source) != missing.end();
        if (seen) {
            continue;
        }
        const std::optional<std::filesystem::path> path = LocalPathOf(source, folder);
        std::optional<std::string> bytes;
        // An empty name would resolve to the folder itself, so it is not read.
        if (path && !source.empty()) {
            bytes = ReadFile(*path);
        }
        const std::optional<PictureKind> kind =
            bytes ? PictureKindOf(*bytes) : std::optional<PictureKind>();
        if (!kind || std::find(accepted.begin(), accepted.end(), *kind) == accepted.end()) {
            missing.push_back(source);
            // A file that was read but holds an unaccepted or unknown kind is listed here as well;
            // one that was not read is in `missing` alone.
            if (bytes) {
                unsuitable.push_back(UnsuitablePicture{source, kind});
            }
            faults += (faults.empty() ? "" : "; ") +
                      Fault(source, path, bytes, kind, accepted, formatName);
            continue;
        }
        pictures.push_back(Picture{source, *kind, std::move(*bytes)});
    }
    if (!missing.empty()) {
        throw PicturesMissing(std::move(missing), std::move(unsuitable), faults);
    }
    if (loaded && done > 0) {
        loaded(done);
    }
    return pictures;
}

// Replaces whatever was learnt before. Position decides the index, so `pictures` must be in the
// order of the sources; of() reads on from the first index past them.
void PictureKinds::preset(const std::vector<Picture> &pictures)
{
    m_kinds.clear();
    for (const Picture &picture : pictures) {
        m_kinds.push_back(picture.kind);
    }
}

// Fills the list in order up to `index` and keeps it, so a later call for the same index reads no
// file. With two kinds known, of(4) reads sources 2, 3 and 4. `index` must be at least 0 and below
// the present number of sources.
PictureKind PictureKinds::of(int index)
{
    const auto at = static_cast<std::size_t>(index);
    while (m_kinds.size() <= at) {
        const std::u16string &source = m_sources[m_kinds.size()];
        const std::optional<std::filesystem::path> path = LocalPathOf(source, m_folder);
        std::optional<std::string> bytes;
        if (path && !source.empty()) {
            bytes = ReadFile(*path);
        }
        const std::optional<PictureKind> kind = bytes ? PictureKindOf(*bytes) : std::nullopt;
        m_kinds.push_back(kind.value_or(PictureKind::Jpeg));
    }
    return m_kinds[at];
}

} // namespace bookexport
