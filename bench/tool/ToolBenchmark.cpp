// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// leafsmith-markup against the commands a writer would otherwise run, on a
// chapter of 68-character Cyrillic lines. Every baseline writes the same
// book the tool does, the header and "<BR>" before every CR included:
//   windows-1251 in (--raw):  sed '1s|^|HEADER|;s|\r$|<BR>\r|' CHAPTER > BOOK
//   --raw --output:           the same sed | dd bs=256k conv=fsync > BOOK
//                             (one sync of the file, as --output makes)
//   UTF-8 in:                 iconv -f utf-8 -t cp1251 CHAPTER |
//                             sed '1s|^|HEADER|;s|$|<BR>\r|' > BOOK
//   --from auto:              the tool on the same chapter in UTF-8, which
//                             it reads as it goes; auto finds the windows-1251
//                             chapter's encoding from its beginning and decodes
//                             it as it goes too
// Like is compared with like. Every command is started directly, with no
// shell; a pipeline's two processes are joined by a pipe made here. The
// tool writes to standard output redirected to a file, as sed does.
// Each case runs in fresh processes, and its peak resident memory is the
// process's own (wait4), the sum of both for the pipeline, whose processes
// run side by side.
//
// Export rows make FB2 and EPUB of the book that generate --raw makes of a
// chapter of 4 and 32 MiB, each against generate --raw --output writing a
// book of that size, in processor time (user and system), since an export
// is measured against the command that streams; and in peak memory, whose
// goal is three bytes per byte of the book. An export's output is checked
// for the file it must be: FB2's XML declaration or EPUB's ZIP signature
// and mimetype, and the closing tag or the archive's end record.
//
// Two rows show what start-up costs: a chapter of one line, and a writer's
// script that converts a folder of 1,000 small UTF-8 chapters in a shell
// loop, one process each, against the same loop running sed, which adds the
// header and the "<BR>" tags but leaves the text in UTF-8.
//
// Every output is checked against the book it must be, so that a fast wrong
// answer fails the case.
//
// The chapters are made in a temporary folder and deleted at the end: 64 MiB
// of text always, and 1 GiB as well with LEAFSMITH_TOOL_BENCH_GIB=1 (several
// minutes). LEAFSMITH_MARKUP_TOOL names another build of the tool to measure,
// an earlier one for a before-and-after. After the usual table a summary
// gives the ratios of the median wall times, with their goals, and the
// largest peak of each case.
//
// Each command is started by a small launcher (RunAndMeasure.cpp) that
// times it from its start to its end and reads its peak memory; the
// launcher's own start-up is outside the figures, for every case alike.

#include "BookText.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kLineCharacters = 68;
constexpr std::size_t kBlockLines = 4096; // distinct lines, repeated
constexpr std::size_t kLoopChapters = 1000;
constexpr std::size_t kLoopChapterLines = 30; // about 3 KiB of UTF-8 each

const char kTitle[] = "T";
const char kAuthor[] = "A";

// The sed program that writes the tool's book: the header in front of the
// first line, "<BR>" before every line's CR (`lineEnd` is "\\r$" for lines
// that end in CR LF, "$" for lines that end in LF, which then get a CR).
std::string SedBook(const std::string &lineEnd)
{
    std::string header;
    for (const char c : markup::ComposeBookText(kTitle, kAuthor, {})) {
        if (c == '\r')
            header += "\\r";
        else if (c == '\n')
            header += "\\n";
        else if (c == '\\' || c == '&' || c == '|')
            header += std::string("\\") + c;
        else
            header += c;
    }
    return "1s|^|" + header + "|;s|" + lineEnd + "|<BR>\\r|";
}

std::string Tool()
{
    const char *other = std::getenv("LEAFSMITH_MARKUP_TOOL");
    return other && *other ? other : LEAFSMITH_MARKUP_TOOL;
}

// A file's length and 64-bit FNV-1a digest, so that outputs of a gibibyte
// are compared without holding them.
class Digest
{
public:
    void add(std::string_view bytes)
    {
        for (const char byte : bytes) {
            m_hash ^= static_cast<unsigned char>(byte);
            m_hash *= 0x100000001B3ULL;
        }
        m_length += bytes.size();
    }

    bool operator==(const Digest &) const = default;

private:
    std::uint64_t m_hash = 0xCBF29CE484222325ULL;
    std::size_t m_length = 0;
};

// The file read in large pieces; nothing when it cannot be read.
template <typename Consume> bool ReadFile(const std::string &path, Consume consume)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string buffer(4 * kMiB, '\0');
    bool ok = true;
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            ok = count == 0;
            break;
        }
        consume(std::string_view(buffer.data(), std::size_t(count)));
    }
    ::close(fd);
    return ok;
}

std::optional<Digest> DigestOf(const std::string &path)
{
    Digest digest;
    if (!ReadFile(path, [&](std::string_view bytes) { digest.add(bytes); }))
        return std::nullopt;
    return digest;
}

// The book the tool makes of a windows-1251 chapter with CR LF: the header,
// then every line with "<BR>" before its CR. Written out here, from the
// markup core's header, rather than by running the tool.
class ExpectedBook
{
public:
    ExpectedBook() { m_digest.add(markup::ComposeBookText(kTitle, kAuthor, {})); }

    void add(std::string_view chapter)
    {
        std::string part;
        part.reserve(chapter.size() + chapter.size() / 8);
        for (const char byte : chapter) {
            if (byte == '\r')
                part += markup::kBreakTag;
            part.push_back(byte);
        }
        m_digest.add(part);
    }

    const Digest &digest() const { return m_digest; }

private:
    Digest m_digest;
};

// The texts of one size, written on first use and deleted with the folder.
class Chapter
{
public:
    explicit Chapter(std::size_t bytes)
        : m_bytes(bytes)
    {}

    bool prepare()
    {
        if (!m_ready)
            m_ready = m_folder.isValid() && write() && expect();
        return *m_ready;
    }

    std::string raw() const { return path("chapter-cp1251.txt"); }
    std::string utf8() const { return path("chapter-utf8.txt"); }
    std::string book() const { return path("book.txt"); }
    // The book generate --raw makes of the chapter, kept for the exports.
    std::string exportSource() const { return path("export-source.txt"); }
    std::size_t exportSourceBytes() const { return m_exportSourceBytes; }

    bool prepareExportSource()
    {
        if (m_exportSourceBytes > 0)
            return true;
        if (!prepare())
            return false;
        pid_t pid = 0;
        std::vector<std::string> arguments{Tool(),     "generate", "--title",     kTitle,
                                           "--author", kAuthor,    "--raw",       "--input",
                                           raw(),      "--output", exportSource()};
        std::vector<char *> argv;
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int status = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return false;
        }
        std::size_t bytes = 0;
        ReadFile(exportSource(), [&](std::string_view part) { bytes += part.size(); });
        m_exportSourceBytes = bytes;
        return bytes > 0;
    }
    std::size_t rawBytes() const { return m_rawBytes; }
    std::size_t utf8Bytes() const { return m_utf8Bytes; }
    // What the tool must write, and what the baselines must.
    const Digest &expectedBook() const { return m_book; }

private:
    std::string path(const char *name) const
    {
        return QFile::encodeName(m_folder.filePath(QString::fromUtf8(name))).toStdString();
    }

    // Lines of Russian words: windows-1251 with CR LF as the window saves
    // them, UTF-8 with LF as a Linux editor does.
    bool write()
    {
        const QStringList words =
            QStringLiteral("съешь же ещё этих мягких французских булок да выпей чаю широкая "
                           "электрификация южных губерний даст мощный толчок подъёму "
                           "сельского хозяйства")
                .split(u' ');
        std::minstd_rand random(1251);
        QStringEncoder toCp1251("windows-1251");
        std::string rawBlock;
        std::string utf8Block;
        for (std::size_t i = 0; i < kBlockLines; ++i) {
            QString line;
            while (line.size() < qsizetype(kLineCharacters))
                line += words[qsizetype(random() % std::size_t(words.size()))] + u' ';
            line.truncate(qsizetype(kLineCharacters));
            rawBlock += QByteArray(toCp1251.encode(line)).toStdString() + "\r\n";
            utf8Block += line.toStdString() + "\n";
        }
        if (toCp1251.hasError())
            return false;

        QFile raw(QString::fromStdString(this->raw()));
        QFile utf8(QString::fromStdString(this->utf8()));
        if (!raw.open(QIODevice::WriteOnly) || !utf8.open(QIODevice::WriteOnly))
            return false;
        // The same whole lines in both, as many as the size holds.
        constexpr std::size_t kRawLine = kLineCharacters + 2;
        while (m_rawBytes + kRawLine <= m_bytes) {
            const std::size_t lines = std::min((m_bytes - m_rawBytes) / kRawLine, kBlockLines);
            const std::size_t rawPart = lines * kRawLine;
            std::size_t utf8Part = 0;
            for (std::size_t line = 0; line < lines; ++line)
                utf8Part = utf8Block.find('\n', utf8Part) + 1;
            if (raw.write(rawBlock.data(), qint64(rawPart)) != qint64(rawPart) ||
                utf8.write(utf8Block.data(), qint64(utf8Part)) != qint64(utf8Part)) {
                return false;
            }
            m_rawBytes += rawPart;
            m_utf8Bytes += utf8Part;
        }
        return true;
    }

    bool expect()
    {
        ExpectedBook book;
        const bool read = ReadFile(raw(), [&](std::string_view bytes) { book.add(bytes); });
        m_book = book.digest();
        return read;
    }

    std::size_t m_bytes;
    std::size_t m_rawBytes = 0;
    std::size_t m_utf8Bytes = 0;
    std::size_t m_exportSourceBytes = 0;
    QTemporaryDir m_folder;
    std::optional<bool> m_ready;
    Digest m_book;
};

// A folder of small UTF-8 chapters, as a writer keeps a book, for the
// shell loop; all alike, so one expected book serves for every output.
class ChapterFolder
{
public:
    bool prepare()
    {
        if (!m_ready)
            m_ready = m_folder.isValid() && write();
        return *m_ready;
    }

    std::string path() const { return QFile::encodeName(m_folder.path()).toStdString(); }
    std::size_t utf8Bytes() const { return kLoopChapters * m_utf8.size(); }

    // Removes the outputs of the last run.
    void clear() const
    {
        for (std::size_t i = 0; i < kLoopChapters; ++i)
            ::unlink((chapter(i) + ".book").c_str());
    }

    // Every chapter's output is the expected book (for sed, still in UTF-8).
    bool check(bool book) const
    {
        for (std::size_t i = 0; i < kLoopChapters; ++i) {
            const std::optional<Digest> digest = DigestOf(chapter(i) + ".book");
            if (!digest || *digest != (book ? m_book : m_plain))
                return false;
        }
        return true;
    }

private:
    std::string chapter(std::size_t i) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "/chapter-%04zu.txt", i);
        return path() + name;
    }

    bool write()
    {
        const QString line =
            QStringLiteral("Глава первая, в которой всё только начинается: строка ");
        QStringEncoder toCp1251("windows-1251");
        std::string cp1251;
        for (std::size_t i = 0; i < kLoopChapterLines; ++i) {
            const QString numbered = line + QString::number(i);
            m_utf8 += numbered.toStdString() + "\n";
            cp1251 += QByteArray(toCp1251.encode(numbered)).toStdString() + "\r\n";
        }
        if (toCp1251.hasError())
            return false;
        ExpectedBook book;
        book.add(cp1251);
        m_book = book.digest();
        // What sed makes of a chapter: the tool's header, the lines in UTF-8.
        m_plain.add(markup::ComposeBookText(kTitle, kAuthor, {}));
        std::string plain;
        for (const char c : m_utf8)
            plain += c == '\n' ? std::string("<BR>\r\n") : std::string(1, c);
        m_plain.add(plain);
        for (std::size_t i = 0; i < kLoopChapters; ++i) {
            QFile file(QFile::decodeName(chapter(i).c_str()));
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(m_utf8.data(), qint64(m_utf8.size())) != qint64(m_utf8.size())) {
                return false;
            }
        }
        return true;
    }

    QTemporaryDir m_folder;
    std::optional<bool> m_ready;
    std::string m_utf8;
    Digest m_book;
    Digest m_plain;
};

struct Command
{
    std::vector<std::string> arguments;
    // Where standard output goes: the book, or nowhere when the command
    // writes the book itself.
    bool toBook = true;
};

struct Outcome
{
    bool ok = false;
    double seconds = 0;
    double peakMiB = 0;
    double cpuSeconds = 0;
};

// One command under the measuring launcher: its report comes back through a
// pipe of its own.
struct Started
{
    pid_t launcher = -1;
    int report = -1;
};

// What the launcher measured: from the command's start to its end, in
// nanoseconds of the monotonic clock, and its peak resident memory.
struct Measured
{
    long long start = 0;
    long long end = 0;
    double peakMiB = 0;
    long long cpu = 0;
};

// Standard input from `inFd` or /dev/null, standard output to `outFd` or the
// file `out`, standard error inherited.
std::optional<Started> Start(const std::vector<std::string> &command, const std::string &out,
                             int inFd = -1, int outFd = -1)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, inFd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);

    std::vector<std::string> arguments{LEAFSMITH_RUN_AND_MEASURE};
    arguments.insert(arguments.end(), command.begin(), command.end());
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(report[1]);
    if (error != 0) {
        ::close(report[0]);
        return std::nullopt;
    }
    return Started{pid, report[0]};
}

// Nothing unless the command ran and exited with 0.
std::optional<Measured> Finish(const Started &started)
{
    int status = 0;
    while (waitpid(started.launcher, &status, 0) < 0) {
        if (errno != EINTR) {
            ::close(started.report);
            return std::nullopt;
        }
    }
    char line[128] = {};
    const ssize_t count = ::read(started.report, line, sizeof line - 1);
    ::close(started.report);
    Measured measured;
    long peakKiB = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || count <= 0 ||
        std::sscanf(line, "%lld %lld %ld %lld", &measured.start, &measured.end, &peakKiB,
                    &measured.cpu) != 4) {
        return std::nullopt;
    }
    measured.peakMiB = double(peakKiB) / 1024.0;
    return measured;
}

Outcome RunOne(const Command &command, const Chapter &chapter)
{
    const std::optional<Started> started =
        Start(command.arguments, command.toBook ? chapter.book() : "/dev/null");
    const std::optional<Measured> measured = started ? Finish(*started) : std::nullopt;
    if (!measured)
        return {};
    return {true, double(measured->end - measured->start) / 1e9, measured->peakMiB,
            double(measured->cpu) / 1e9};
}

// The first command's output piped into the second, both started here.
Outcome RunPipeline(const Command &first, const Command &second, const Chapter &chapter)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return {};
    const std::optional<Started> producer = Start(first.arguments, {}, -1, ends[1]);
    const std::optional<Started> consumer =
        producer ? Start(second.arguments, chapter.book(), ends[0]) : std::nullopt;
    ::close(ends[0]);
    ::close(ends[1]);
    const std::optional<Measured> a = producer ? Finish(*producer) : std::nullopt;
    const std::optional<Measured> b = consumer ? Finish(*consumer) : std::nullopt;
    if (!a || !b)
        return {};
    return {true, double(std::max(a->end, b->end) - std::min(a->start, b->start)) / 1e9,
            a->peakMiB + b->peakMiB, double(a->cpu + b->cpu) / 1e9};
}

enum class Case
{
    Sed,
    ToolRaw,
    SedDdFsync,
    ToolRawOutput,
    IconvSed,
    ToolUtf8,
    ToolUtf8Output,
    ToolFromAuto,
    ToolUtf8FromAuto,
    // On the book generate --raw makes of the chapter.
    ExportFb2,
    ExportEpub,
    // Generate writing a book of the same size, for the export's ratio.
    GenerateBookSize,
};

bool IsExport(Case what)
{
    return what == Case::ExportFb2 || what == Case::ExportEpub;
}

bool IsUtf8(Case what)
{
    return what == Case::IconvSed || what == Case::ToolUtf8 || what == Case::ToolUtf8Output ||
           what == Case::ToolUtf8FromAuto;
}

std::vector<std::string> Generate(std::vector<std::string> more)
{
    std::vector<std::string> arguments{Tool(), "generate", "--title", kTitle, "--author", kAuthor};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

Outcome Run(Case what, const Chapter &chapter)
{
    switch (what) {
    case Case::Sed:
        return RunOne({{"sed", SedBook("\\r$"), chapter.raw()}}, chapter);
    case Case::ToolRaw:
        return RunOne({Generate({"--raw", "--input", chapter.raw()})}, chapter);
    case Case::SedDdFsync:
        return RunPipeline({{"sed", SedBook("\\r$"), chapter.raw()}},
                           {{"dd", "bs=256k", "conv=fsync", "status=none"}}, chapter);
    case Case::ToolRawOutput:
        return RunOne(
            {Generate({"--raw", "--input", chapter.raw(), "--output", chapter.book()}), false},
            chapter);
    case Case::IconvSed:
        return RunPipeline({{"iconv", "-f", "utf-8", "-t", "cp1251", chapter.utf8()}},
                           {{"sed", SedBook("$")}}, chapter);
    case Case::ToolUtf8:
        return RunOne({Generate({"--input", chapter.utf8()})}, chapter);
    case Case::ToolUtf8Output:
        return RunOne({Generate({"--input", chapter.utf8(), "--output", chapter.book()}), false},
                      chapter);
    case Case::ToolFromAuto:
        return RunOne({Generate({"--from", "auto", "--input", chapter.raw()})}, chapter);
    case Case::ToolUtf8FromAuto:
        return RunOne({Generate({"--from", "auto", "--input", chapter.utf8()})}, chapter);
    case Case::ExportFb2:
    case Case::ExportEpub:
        return RunOne({{Tool(), "export", "--format", what == Case::ExportFb2 ? "fb2" : "epub",
                        "--input", chapter.exportSource(), "--output", chapter.book()},
                       false},
                      chapter);
    case Case::GenerateBookSize:
        return RunOne(
            {Generate({"--raw", "--input", chapter.raw(), "--output", chapter.book()}), false},
            chapter);
    }
    return {};
}

// The export's file as it must begin and end: the whole is checked by the
// export's tests against the formats' own checkers.
bool IsExportedFile(Case what, const std::string &path)
{
    std::string head;
    std::string tail;
    const bool read = ReadFile(path, [&](std::string_view bytes) {
        if (head.size() < 64)
            head.append(bytes.substr(0, 64 - head.size()));
        tail = tail.substr(tail.size() - std::min(tail.size(), std::size_t(64))) +
               std::string(bytes.substr(bytes.size() - std::min(bytes.size(), std::size_t(64))));
    });
    if (!read)
        return false;
    if (what == Case::ExportFb2)
        return head.starts_with("<?xml") && tail.find("</FictionBook>") != std::string::npos;
    // EPUB: the mimetype entry first, the end of central directory last.
    return head.starts_with("PK\x03\x04") &&
           head.find("application/epub+zip") != std::string::npos &&
           tail.find("PK\x05\x06") != std::string::npos;
}

void RunCase(benchmark::State &state, Case what, Chapter *chapter)
{
    if (!chapter->prepare()) {
        state.SkipWithError("cannot write the chapters");
        return;
    }
    double peakMiB = 0;
    double cpuSeconds = 0;
    if (IsExport(what) && !chapter->prepareExportSource()) {
        state.SkipWithError("cannot write the book to export");
        return;
    }
    for (auto _ : state) {
        // Every run writes a new file rather than truncating the last one,
        // and starts with nothing of an earlier run still going to the disk:
        // a gibibyte written before would otherwise slow whichever case
        // comes next.
        state.PauseTiming();
        ::unlink(chapter->book().c_str());
        ::sync();
        state.ResumeTiming();
        const Outcome outcome = Run(what, *chapter);
        if (!outcome.ok) {
            state.SkipWithError("the command failed");
            break;
        }
        state.SetIterationTime(outcome.seconds);
        peakMiB = std::max(peakMiB, outcome.peakMiB);
        cpuSeconds += outcome.cpuSeconds;
        state.PauseTiming();
        const bool right = IsExport(what) ? IsExportedFile(what, chapter->book())
                                          : DigestOf(chapter->book()) == chapter->expectedBook();
        state.ResumeTiming();
        if (!right) {
            state.SkipWithError("the output is not the expected book");
            break;
        }
    }
    const std::size_t input = IsUtf8(what)     ? chapter->utf8Bytes()
                              : IsExport(what) ? chapter->exportSourceBytes()
                                               : chapter->rawBytes();
    state.SetBytesProcessed(std::int64_t(state.iterations() * input));
    state.counters["peak_MiB"] = peakMiB;
    // Per run: the repetitions' mean is the mean processor time.
    state.counters["cpu_s"] =
        state.iterations() > 0 ? cpuSeconds / double(state.iterations()) : 0.0;
    // Against the book's size: the peak memory goal is per byte of book.
    if (IsExport(what)) {
        state.counters["peak_per_book_byte"] =
            peakMiB * double(kMiB) / double(chapter->exportSourceBytes());
    }
}

// A writer's script: one process per chapter, started by the shell, each
// output redirected to a file beside its chapter.
void RunLoop(benchmark::State &state, bool tool, ChapterFolder *folder)
{
    if (!folder->prepare()) {
        state.SkipWithError("cannot write the chapters");
        return;
    }
    const std::string script =
        tool
            ? R"(for f in "$1"/*.txt; do "$2" generate --title T --author A --input "$f" > "$f.book" || exit 1; done)"
            : R"(for f in "$1"/*.txt; do sed "$3" "$f" > "$f.book" || exit 1; done)";
    double peakMiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        folder->clear();
        ::sync();
        state.ResumeTiming();
        const std::optional<Started> started =
            Start({"sh", "-c", script, "sh", folder->path(), Tool(), SedBook("$")}, "/dev/null");
        const std::optional<Measured> measured = started ? Finish(*started) : std::nullopt;
        if (!measured) {
            state.SkipWithError("the loop failed");
            break;
        }
        state.SetIterationTime(double(measured->end - measured->start) / 1e9);
        peakMiB = std::max(peakMiB, measured->peakMiB);
        state.PauseTiming();
        const bool right = folder->check(tool);
        state.ResumeTiming();
        if (!right) {
            state.SkipWithError("an output is not the expected book");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * folder->utf8Bytes()));
    state.counters["peak_MiB"] = peakMiB;
}

double Largest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Keeps the median time and the largest peak of every case for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    SummaryReporter()
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate)
                continue;
            const std::string name = run.run_name.function_name;
            if (run.aggregate_name == "median") {
                m_medians[name] = run.GetAdjustedRealTime();
                if (run.counters.count("cpu_s") != 0)
                    m_cpu[name] = run.counters.at("cpu_s").value;
            } else if (run.aggregate_name == "max" && run.counters.count("peak_MiB") != 0) {
                m_peaks[name] = run.counters.at("peak_MiB").value;
                if (run.counters.count("peak_per_book_byte") != 0)
                    m_peakPerByte[name] = run.counters.at("peak_per_book_byte").value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void setExportSizes(std::vector<std::string> sizes) { m_exportSizes = std::move(sizes); }

    void printSummary(const std::vector<std::string> &sizes) const
    {
        std::printf("\nMedian wall time ratios (goal in brackets), and each case's largest peak "
                    "resident memory:\n");
        ratio("1line", "one line, --raw to standard output / sed", "raw/tool_stdout", "raw/sed",
              1.2);
        ratio("1line", "one line, windows-1251 --from auto / sed", "cp1251/tool_from_auto",
              "raw/sed", 0);
        ratio("1000chapters", "shell loop of the tool / of sed", "utf8/tool_loop", "utf8/sed_loop",
              0);
        for (const std::string &size : sizes) {
            ratio(size, "--raw to standard output / sed", "raw/tool_stdout", "raw/sed",
                  size == "1GiB" ? 1.0 : 1.1);
            ratio(size, "--raw --output / sed | dd conv=fsync", "raw/tool_output_file",
                  "raw/sed_dd_fsync", 1.1);
            ratio(size, "UTF-8 to standard output / iconv | sed", "utf8/tool_stdout",
                  "utf8/iconv_sed", 0.5);
            ratio(size, "UTF-8 --output / iconv | sed", "utf8/tool_output_file", "utf8/iconv_sed",
                  0);
            ratio(size, "windows-1251 --from auto / UTF-8", "cp1251/tool_from_auto",
                  "utf8/tool_stdout", 1.5);
            ratio(size, "UTF-8 --from auto / UTF-8", "utf8/tool_from_auto", "utf8/tool_stdout",
                  1.5);
        }
        for (const std::string &size : m_exportSizes) {
            cpuRatio(size, "export FB2 / generate, processor time", "book/export_fb2", 10);
            cpuRatio(size, "export EPUB / generate, processor time", "book/export_epub", 10);
            for (const char *format : {"book/export_fb2", "book/export_epub"}) {
                const auto peak = m_peaks.find(size + "/" + format);
                const auto perByte = m_peakPerByte.find(size + "/" + format);
                if (peak == m_peaks.end() || perByte == m_peakPerByte.end())
                    continue;
                std::printf("  %-12s %-42s %6.2fx", size.c_str(),
                            (std::string(format) + " peak / book bytes").c_str(), perByte->second);
                if (size == "32MiB")
                    std::printf("  [<= 3.0x: %s]", perByte->second <= 3.0 ? "met" : "missed");
                std::printf("\n");
            }
        }
        for (const auto &[name, peak] : m_peaks)
            std::printf("  peak %-36s %8.1f MiB\n", name.c_str(), peak);
        std::fflush(stdout);
    }

private:
    void ratio(const std::string &size, const char *label, const std::string &tool,
               const std::string &baseline, double goal) const
    {
        const auto a = m_medians.find(size + "/" + tool);
        const auto b = m_medians.find(size + "/" + baseline);
        if (a == m_medians.end() || b == m_medians.end() || b->second <= 0)
            return;
        const double value = a->second / b->second;
        std::printf("  %-12s %-42s %6.2fx", size.c_str(), label, value);
        if (goal > 0)
            std::printf("  [<= %.1fx: %s]", goal, value <= goal ? "met" : "missed");
        std::printf("\n");
    }

    // The median processor time of the export against generate's, both of
    // this run.
    void cpuRatio(const std::string &size, const char *label, const std::string &tool,
                  double goal) const
    {
        const auto a = m_cpu.find(size + "/" + tool);
        const auto b = m_cpu.find(size + "/book/generate_output_file");
        if (a == m_cpu.end() || b == m_cpu.end() || b->second <= 0)
            return;
        const double value = a->second / b->second;
        std::printf("  %-12s %-42s %6.2fx  [<= %.1fx: %s]\n", size.c_str(), label, value, goal,
                    value <= goal ? "met" : "missed");
    }

    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_peaks;
    std::map<std::string, double> m_cpu;
    std::map<std::string, double> m_peakPerByte;
    std::vector<std::string> m_exportSizes;
};

} // namespace

int main(int argc, char **argv)
{
    // Repetitions of different cases interleave in random order, so a slow
    // spell of a shared machine falls on all of them alike.
    std::vector<char *> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;

    struct Size
    {
        std::string name;
        std::size_t bytes;
        int repetitions;
        std::vector<std::pair<Case, const char *>> cases;
    };
    const std::vector<std::pair<Case, const char *>> allCases{
        {Case::Sed, "raw/sed"},
        {Case::ToolRaw, "raw/tool_stdout"},
        {Case::SedDdFsync, "raw/sed_dd_fsync"},
        {Case::ToolRawOutput, "raw/tool_output_file"},
        {Case::IconvSed, "utf8/iconv_sed"},
        {Case::ToolUtf8, "utf8/tool_stdout"},
        {Case::ToolUtf8Output, "utf8/tool_output_file"},
        {Case::ToolFromAuto, "cp1251/tool_from_auto"},
        {Case::ToolUtf8FromAuto, "utf8/tool_from_auto"},
    };
    std::vector<Size> sizes{
        // Start-up alone: one line of 68 characters.
        {"1line",
         kLineCharacters + 2,
         41,
         {{Case::Sed, "raw/sed"},
          {Case::ToolRaw, "raw/tool_stdout"},
          {Case::ToolFromAuto, "cp1251/tool_from_auto"}}},
        {"64MiB", 64 * kMiB, 7, allCases},
    };
    const std::vector<std::pair<Case, const char *>> exportCases{
        {Case::ExportFb2, "book/export_fb2"},
        {Case::ExportEpub, "book/export_epub"},
        {Case::GenerateBookSize, "book/generate_output_file"},
    };
    sizes.push_back({"4MiB", 4 * kMiB, 3, exportCases});
    sizes.push_back({"32MiB", 32 * kMiB, 3, exportCases});
    if (const char *gib = std::getenv("LEAFSMITH_TOOL_BENCH_GIB"); gib && std::string(gib) == "1")
        sizes.push_back({"1GiB", 1024 * kMiB, 3, allCases});

    const auto registered = [](benchmark::internal::Benchmark *benchmark, int repetitions) {
        benchmark->Iterations(1)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true)
            ->ComputeStatistics("max", Largest)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    std::vector<std::unique_ptr<Chapter>> chapters;
    std::vector<std::string> sizeNames;
    std::vector<std::string> exportSizes;
    for (const Size &size : sizes) {
        chapters.push_back(std::make_unique<Chapter>(size.bytes));
        if (size.name == "4MiB" || size.name == "32MiB")
            exportSizes.push_back(size.name);
        else if (size.name != "1line")
            sizeNames.push_back(size.name);
        for (const auto &[what, name] : size.cases) {
            registered(benchmark::RegisterBenchmark((size.name + "/" + name).c_str(), RunCase, what,
                                                    chapters.back().get()),
                       size.repetitions);
        }
    }
    ChapterFolder folder;
    registered(benchmark::RegisterBenchmark("1000chapters/utf8/sed_loop", RunLoop, false, &folder),
               5);
    registered(benchmark::RegisterBenchmark("1000chapters/utf8/tool_loop", RunLoop, true, &folder),
               5);

    SummaryReporter reporter;
    reporter.setExportSizes(exportSizes);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(sizeNames);
    benchmark::Shutdown();
    return 0;
}
