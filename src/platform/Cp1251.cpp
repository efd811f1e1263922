// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Cp1251.h"

#include "Cp1251Table.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <string>

namespace platform {

namespace {

constexpr const char *kCodecName = "windows-1251";
constexpr char16_t kReplacement = u'?';

std::array<char, 256> AllBytes()
{
    std::array<char, 256> bytes{};
    for (std::size_t byte = 0; byte < bytes.size(); ++byte)
        bytes[byte] = static_cast<char>(byte);
    return bytes;
}

std::string UnavailableBecause(const std::string &why)
{
    return "the windows-1251 codec of this Qt " + why + " (Qt needs ICU for windows-1251)";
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

std::optional<std::string> Cp1251CodecProblem(const char *codecName)
{
    QStringDecoder decoder(codecName, QStringConverter::Flag::Stateless);
    QStringEncoder encoder(codecName, QStringConverter::Flag::Stateless);
    if (!decoder.isValid() || !encoder.isValid())
        return UnavailableBecause("is missing");

    const std::array<char, 256> bytes = AllBytes();
    const QByteArrayView allBytes(bytes.data(), qsizetype(bytes.size()));
    const QString decoded = decoder.decode(allBytes);
    if (decoder.hasError() || decoded.size() != qsizetype(bytes.size()))
        return UnavailableBecause("does not decode every byte to one character");
    const markup::Cp1251Table &table = markup::Cp1251();
    for (std::size_t byte = 0; byte < bytes.size(); ++byte) {
        if (decoded[qsizetype(byte)].unicode() !=
            table.characterFor(static_cast<unsigned char>(byte)))
            return UnavailableBecause("decodes byte " + std::to_string(byte) + " unexpectedly");
    }
    if (encoder.encode(decoded) != allBytes.toByteArray() || encoder.hasError())
        return UnavailableBecause("does not encode its own characters back");
    return std::nullopt;
}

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
    return markup::Cp1251().byteFor(codePoint).has_value();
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
