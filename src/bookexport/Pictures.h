// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The pictures of a book's image tags, found as the preview finds them and
// told apart by their first bytes, never by their names.
namespace bookexport {

enum class PictureKind
{
    Jpeg,
    Png,
    Gif,
    WebP,
    Svg,
};

struct Picture
{
    // As the tag gives it.
    std::u16string source;
    PictureKind kind = PictureKind::Jpeg;
    std::string bytes;
};

// The local file an image tag names: relative to `folder`, or a "file:" URL
// without a host. Nullopt for any other address (the web, a network share),
// which the preview does not fetch either.
std::optional<std::filesystem::path> LocalPathOf(std::u16string_view source,
                                                 const std::filesystem::path &folder);

// The kind of picture the bytes hold; nullopt for none of the five.
std::optional<PictureKind> PictureKindOf(std::string_view bytes);

std::string_view MediaTypeOf(PictureKind kind);
std::string_view ExtensionOf(PictureKind kind);

// Reads every picture of `sources` (each name once, in the order given).
// Throws PicturesMissing naming every one that cannot be found or read, or
// whose kind is not among `accepted`, and saying for each what is wrong;
// `formatName` ("FB2") names the format in the message. `loaded`, when
// given, is called with the count of sources done after each.
std::vector<Picture> LoadPictures(const std::vector<std::u16string> &sources,
                                  const std::filesystem::path &folder,
                                  const std::vector<PictureKind> &accepted,
                                  std::string_view formatName = "the format",
                                  const std::function<void(std::size_t done)> &loaded = {});

// The kinds of a book's pictures, learnt as the writing meets each: the
// names a file gives its pictures carry the kind's extension, and the
// pictures themselves are read only once the text is written.
class PictureKinds
{
public:
    // `sources` are the pictures' names, by their index; they may grow.
    PictureKinds(const std::vector<std::u16string> &sources, std::filesystem::path folder)
        : m_sources(sources)
        , m_folder(std::move(folder))
    {}

    // JPEG for a picture that cannot be read: LoadPictures refuses the book
    // for it before anything is finished.
    PictureKind of(int index);
    // The kinds of pictures read already, by their index.
    void preset(const std::vector<Picture> &pictures);

private:
    const std::vector<std::u16string> &m_sources;
    std::filesystem::path m_folder;
    std::vector<PictureKind> m_kinds;
};

} // namespace bookexport
