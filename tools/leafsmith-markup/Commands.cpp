#include "Commands.h"

#include "CommandError.h"
#include "TextConversion.h"

#include "BookText.h"
#include "Tags.h"

#include <array>

namespace cli {

namespace {

// In raw mode every byte is already windows-1251 and passes as it stands.
markup::Text ToCp1251(std::string_view value, bool raw, std::string_view what)
{
    return raw ? markup::Text(value) : Utf8ToCp1251(value, what);
}

markup::Text
BuildParameterTag(const TagRequest &request, const std::array<std::string_view, 3> &valueNames,
                  markup::Text (*build)(markup::TextView, markup::TextView, markup::TextView))
{
    std::array<markup::Text, 3> values;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = ToCp1251(request.values.at(i), request.raw, valueNames[i]);
    return build(values[0], values[1], values[2]);
}

} // namespace

std::string NothingToProcessMessage()
{
    return Cp1251ToUtf8(markup::kNothingToProcessMessage);
}

markup::Text GenerateBookText(const GenerateRequest &request, markup::TextView source)
{
    // Checked first, like the window does: with nothing to process the
    // title and the author are never looked at.
    if (source.empty())
        throw NothingToProcess(NothingToProcessMessage());

    if (request.raw)
        return markup::ComposeBookText(request.title, request.author, source);

    const markup::Text title = Utf8ToCp1251(request.title, "title");
    const markup::Text author = Utf8ToCp1251(request.author, "author");
    const markup::Text body = ConvertLineFeeds(Utf8ToCp1251(source, "input"));
    return markup::ComposeBookText(title, author, body);
}

markup::Text BuildTagText(const TagRequest &request)
{
    switch (request.kind) {
    case TagKind::LineBreak:
        return markup::Text(markup::kLineBreakTag);
    case TagKind::CentredBlock:
        return markup::Text(markup::kCentredBlockTag);
    case TagKind::LeftBlock:
        return markup::Text(markup::kLeftBlockTag);
    case TagKind::Font:
        return BuildParameterTag(request, {"face", "size", "colour"}, &markup::BuildFontTag);
    case TagKind::Image:
        return BuildParameterTag(request, {"file", "width", "height"}, &markup::BuildImageTag);
    }
    throw CommandError("unknown tag kind");
}

} // namespace cli
