#pragma once
// The digest and the block cipher under the stored credential formats (credential_codecs.h).
// Other programs of the family write those values, so how keys are cut and padded, how blocks
// are padded and how hexadecimal is written are fixed byte for byte. Everything works on the
// code-page bytes of the texts (toAnsiBytes), with no terminator or length prefix.
//
// Errors are thrown as std::runtime_error with the program's message texts:
//   "Error: the last char is NULL char."   a plain text that ends in a 0x00 byte
//   "Error: not a Hex String"              a character that is no hexadecimal digit
#include <QByteArray>

// MD5 (RFC 1321) of the bytes: 16 bytes.
QByteArray MD5OfString(const QByteArray &bytes);
// Two lower-case hexadecimal digits a byte, in digest order.
QByteArray MD5ToHex(const QByteArray &digest);

// Single DES (FIPS 46-3) in ECB mode. The key is cut to its first 8 bytes, or NUL-padded to 8.
// The plain text is NUL-padded to a multiple of 8 bytes (an empty text stays empty), which is
// why one ending in a NUL is refused: that byte would be lost on the way back.
QByteArray DesEncryptStr(const QByteArray &plain, const QByteArray &key);
// Whole blocks only (a shorter tail is ignored); trailing NUL bytes are removed.
QByteArray DesDecryptStr(const QByteArray &cipher, const QByteArray &key);
// DesEncryptStr as lower-case hexadecimal: 16 digits for every started 8 bytes of plain text.
QByteArray DesEncryptHex(const QByteArray &plain, const QByteArray &key);
// Digit pairs (either case; a final odd digit is ignored) to bytes, then DesDecryptStr.
QByteArray DesDecryptHex(const QByteArray &hex, const QByteArray &key);
// Value of hexadecimal digits; more than 16 digits wrap around.
quint64 HexToInt(const QByteArray &hex);

namespace des_detail {
// OpenSSL keeps single DES in its "legacy" provider, which a minimal installation may lack; the
// cipher then runs on its own FIPS 46-3 implementation. Both are exposed so that tests hold each
// to the published vectors.
enum class Engine { OpenSsl, Own };
bool openSslAvailable();
// `blocks` is a multiple of 8 bytes, `key8` exactly 8 bytes.
QByteArray ecb(const QByteArray &blocks, const QByteArray &key8, bool encrypt, Engine engine);
}  // namespace des_detail
