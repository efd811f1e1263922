#include "Cp1251.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>

namespace platform {

namespace {

constexpr const char *kCodecName = "windows-1251";
constexpr char16_t kReplacement = u'?';

// The 256 characters the decoder produces, sorted: exactly the characters
// windows-1251 can hold. Built from the codec itself so the set can never
// disagree with what encoding and decoding actually do.
const std::array<char16_t, 256> &representableCharacters()
{
    static const std::array<char16_t, 256> characters = [] {
        std::array<char, 256> allBytes{};
        for (std::size_t byte = 0; byte < allBytes.size(); ++byte)
            allBytes[byte] = static_cast<char>(byte);
        QStringDecoder decoder(kCodecName);
        const QString decoded = decoder.decode(QByteArrayView(allBytes.data(), allBytes.size()));
        std::array<char16_t, 256> sorted{};
        // Every byte must decode to one UTF-16 unit; anything else would break
        // the byte offsets that the memos rely on.
        Q_ASSERT(decoded.size() == qsizetype(sorted.size()));
        std::transform(decoded.cbegin(), decoded.cend(), sorted.begin(),
                       [](QChar c) { return c.unicode(); });
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    return characters;
}

// One character of a UTF-16 text: a surrogate pair is one character, an
// unpaired surrogate a character of its own (which no byte can hold).
struct Character
{
    char32_t codePoint;
    qsizetype units;
};

Character characterAt(QStringView text, qsizetype index)
{
    const QChar unit = text[index];
    if (unit.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(unit, text[index + 1]), 2};
    return {unit.unicode(), 1};
}

// The index of the first character windows-1251 cannot hold, or -1.
qsizetype firstUnrepresentable(QStringView text)
{
    for (qsizetype index = 0; index < text.size();) {
        const Character character = characterAt(text, index);
        if (!IsCp1251Representable(character.codePoint))
            return index;
        index += character.units;
    }
    return -1;
}

// Encodes in one codec call. The encoder writes a substitute byte for a
// character it cannot hold (and for a trailing high surrogate it writes
// nothing at all), so the result is trusted only when no error was reported
// and every UTF-16 unit gave exactly one byte.
bool tryEncode(QStringView text, std::string &bytes)
{
    QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
    const QByteArray encoded = encoder.encode(text);
    if (encoder.hasError() || encoded.size() != text.size())
        return false;
    bytes.assign(encoded.constData(), std::size_t(encoded.size()));
    return true;
}

QString codePointName(char32_t codePoint)
{
    return QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

UnrepresentableCharacter::UnrepresentableCharacter(char32_t codePoint, qsizetype index)
    : std::runtime_error(codePointName(codePoint).toStdString() +
                         " cannot be written in windows-1251")
    , m_codePoint(codePoint)
    , m_index(index)
{}

QString DecodeCp1251(std::string_view bytes)
{
    QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string EncodeCp1251(QStringView text)
{
    std::string bytes;
    if (tryEncode(text, bytes))
        return bytes;
    const qsizetype index = firstUnrepresentable(text);
    if (index < 0) // The encoder failed on a text we consider representable.
        throw std::runtime_error("windows-1251 encoder failed");
    throw UnrepresentableCharacter(characterAt(text, index).codePoint, index);
}

std::string EncodeCp1251Lossy(QStringView text)
{
    std::string bytes;
    if (tryEncode(text, bytes))
        return bytes;
    return EncodeCp1251(ReplaceUnrepresentable(text));
}

bool IsCp1251Representable(char32_t codePoint)
{
    if (codePoint < 0x80)
        return true;
    if (codePoint > 0xFFFF)
        return false;
    const auto &characters = representableCharacters();
    return std::binary_search(characters.cbegin(), characters.cend(),
                              static_cast<char16_t>(codePoint));
}

QString ReplaceUnrepresentable(QStringView text)
{
    const qsizetype first = firstUnrepresentable(text);
    if (first < 0)
        return text.toString();
    QString result;
    result.reserve(text.size());
    result.append(text.left(first));
    for (qsizetype index = first; index < text.size();) {
        const Character character = characterAt(text, index);
        if (IsCp1251Representable(character.codePoint))
            result.append(text.mid(index, character.units));
        else
            result.append(QChar(kReplacement));
        index += character.units;
    }
    return result;
}

} // namespace platform
