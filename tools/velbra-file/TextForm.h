// TextForm: the text form of records that velbra-file dump writes and load
// reads (the form is described in velbra-file.cpp). Every record gives one
// line of tokens, and the tokens of a line give back exactly the bytes they
// came from: a value whose text would not (a damaged number, a NaN) is
// written as its bytes in hexadecimal, and what follows a field that does not
// decode is kept as one raw token.
#pragma once

#include <morka/Isam.h>

#include <string>
#include <string_view>
#include <vector>

namespace morka {

// Appends the quoted form of bytes: printable ASCII as it is except " and \,
// which take a backslash; \n \r \t \0; every other byte \xHH.
void ft_AppendQuoted(std::string& sOut, std::string_view sBytes);
// Appends the tokens of a tagged record (fields separated by one blank).
void ft_AppendFields(std::string& sOut, std::string_view sRecord);
// Appends the tokens of an ISAM image: one per record part ("-" for a part
// of zero bytes that its type's value would not give back, such as a decimal
// part never written), or one raw token when the parts do not give the image
// back.
void ft_AppendImage(std::string& sOut, CIsamDef const& def, std::string_view sImage);
// Appends the values of the given parts of an image alone, without the check
// that they give the image back (the keys of dump --keys-only).
void ft_AppendPartValues(std::string& sOut, std::vector<CRecPart> const& aParts, std::string_view sImage);
// Appends bytes as lower-case hexadecimal.
void ft_AppendHex(std::string& sOut, std::string_view sBytes);

// Reads the tokens of one line. Each reader returns false and sets sError
// (one line of text) on bad input; nothing it reads is trusted.
class CTokenReader {
public:
    explicit CTokenReader(std::string_view sLine) : m_s(sLine) {}
    // True when only blanks are left.
    bool AtEnd();
    // A quoted string token into sBytes (cPrefix: the letter before the
    // quote, 0 for none).
    bool Quoted(std::string& sBytes, char& cPrefix);
    // An unquoted token (up to the next blank).
    bool Word(std::string_view& sWord);
    // A setting of the header line, NAME=VALUE or NAME="VALUE".
    bool Setting(std::string& sName, std::string& sValue);
    // The tagged fields of the rest of the line, appended to sRecord.
    bool Fields(std::string& sRecord);
    // The parts of an ISAM image (or a raw token) into sImage (record size).
    bool Image(CIsamDef const& def, std::string& sImage);
    // The value of one part, encoded into the image at the part's place
    // ("-": the part's bytes stay zero).
    bool Part(CRecPart const& part, unsigned char* pImage);
    std::string const& Error() const { return m_sError; }
    // Offset of the next token in the line.
    std::size_t Position() const { return m_i; }

private:
    bool Fail(std::string sWhy);
    bool Field(std::string& sRecord);

    std::string_view m_s;
    std::size_t m_i = 0;
    std::string m_sError;
};

// Reads hexadecimal digits (an even count) into bytes; false for bad text.
bool ft_ReadHex(std::string_view sHex, std::string& sBytes);

}  // namespace morka
