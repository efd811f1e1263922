#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Conversions between the program's windows-1251 bytes and Qt's Unicode text.
// QtCore only: the command line uses it too.
namespace platform {

// A character that windows-1251 has no byte for.
class UnrepresentableCharacter : public std::runtime_error
{
public:
    UnrepresentableCharacter(char32_t codePoint, qsizetype index);
    char32_t codePoint() const { return m_codePoint; }
    // Index of the character in the UTF-16 text that was encoded.
    qsizetype index() const { return m_index; }

private:
    char32_t m_codePoint;
    qsizetype m_index;
};

// Every byte decodes to one character, and encodes back to the same byte.
QString DecodeCp1251(std::string_view bytes);

// Throws UnrepresentableCharacter for the first character windows-1251
// cannot hold; never writes a substitute byte for it.
std::string EncodeCp1251(QStringView text);

// Each character windows-1251 cannot hold becomes '?'; a surrogate pair
// becomes a single '?'.
std::string EncodeCp1251Lossy(QStringView text);

bool IsCp1251Representable(char32_t codePoint);

// The text with each character that windows-1251 cannot hold replaced by '?'
// (a surrogate pair by a single '?'). Returns the text unchanged when every
// character is representable.
QString ReplaceUnrepresentable(QStringView text);

} // namespace platform
