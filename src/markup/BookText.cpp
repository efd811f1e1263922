// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookText.h"

#include <cstring>

namespace markup {

namespace {

std::size_t CountCrs(TextView text)
{
    std::size_t count = 0;
    const char *cursor = text.data();
    const char *const end = cursor + text.size();
    while (cursor != end) {
        const void *found = std::memchr(cursor, kCr, static_cast<std::size_t>(end - cursor));
        if (found == nullptr) {
            break;
        }
        ++count;
        cursor = static_cast<const char *>(found) + 1;
    }
    return count;
}

std::size_t BodyLength(TextView source)
{
    return source.size() + kBreakTag.size() * CountCrs(source);
}

} // namespace

// Copies the source in runs that end just before each CR, so the bulk of the
// work is memchr and memcpy rather than a test per byte.
void AppendBody(Text &out, TextView source)
{
    const char *runStart = source.data();
    const char *const end = runStart + source.size();
    const char *cursor = runStart;
    while (cursor != end) {
        const void *found = std::memchr(cursor, kCr, static_cast<std::size_t>(end - cursor));
        if (found == nullptr) {
            break;
        }
        const char *cr = static_cast<const char *>(found);
        out.append(runStart, static_cast<std::size_t>(cr - runStart));
        out.append(kBreakTag);
        // The CR itself opens the next run.
        runStart = cr;
        cursor = cr + 1;
    }
    out.append(runStart, static_cast<std::size_t>(end - runStart));
}

Text ComposeBody(TextView source)
{
    Text body;
    body.reserve(BodyLength(source));
    AppendBody(body, source);
    return body;
}

std::size_t BookTextLength(TextView title, TextView author, TextView source)
{
    return kFixedBookBytes + title.size() + author.size() + BodyLength(source);
}

Text ComposeBookText(TextView title, TextView author, TextView source)
{
    Text book;
    book.reserve(BookTextLength(title, author, source));
    book.append(kHeaderLiteral).append(title).append(kLineEndTags).append(kCrLf);
    book.append(author).append(kLineEndTags).append(kCrLf);
    AppendBody(book, source);
    return book;
}

} // namespace markup
