/*
 * Computes MD5 digests and runs single DES over byte strings, with hexadecimal wrappers on top.
 * Plain text is padded, or cipher text cut, to whole blocks and then handed to ecb, which
 * normalises the key and tries OpenSSL first. When OpenSSL is unavailable or a run fails, the same
 * blocks go through the table-driven implementation here, so both engines must give identical
 * bytes. The OpenSSL handles live in one shared object built on first use, while each run has its
 * own cipher context. Padding belongs to the outer functions; the engines expect complete blocks.
 */
#include "session/des_md5.h"

#include <QCryptographicHash>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include "platform/system_library.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

const char *const kNulLastChar = "Error: the last char is NULL char.";
const char *const kNotHex = "Error: not a Hex String";

// --- FIPS 46-3 tables (bit 1 is the most significant bit of the input) ----------------------

constexpr std::array<uint8_t, 64> kIP = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// The inverse of kIP: input bit 1 leaves kIP at position 40, and the first entry here fetches it
// back.
constexpr std::array<uint8_t, 64> kFP = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

// Widens 32 bits to 48 by repeating the edge bits of each group of four: the first six bits are
// 32, 1, 2, 3, 4, 5 and the next six start again at 4.
constexpr std::array<uint8_t, 48> kE = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

constexpr std::array<uint8_t, 32> kP = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// Picks 56 of the 64 key bits. Bits 8, 16 and so on up to 64 are absent, so the lowest bit of each
// key byte has no effect on the result.
constexpr std::array<uint8_t, 56> kPC1 = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr std::array<uint8_t, 48> kPC2 = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, so both key halves are back at their starting position after the last
// round.
constexpr std::array<uint8_t, 16> kShifts = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// One box per line group, stored flat as four rows of 16; feistel indexes it with row * 16 +
// column.
constexpr uint8_t kS[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15,
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Builds the output from its most significant bit down, one table entry at a time. Entry 58 of a
// 64-bit input reads the bit at shift 64 - 58 = 6. The value must sit in the low `inBits` bits, or
// the numbering no longer matches the tables.
template <size_t N>
uint64_t permute(uint64_t in, int inBits, const std::array<uint8_t, N> &table)
{
    uint64_t out = 0;
    for (uint8_t from : table)
        out = (out << 1) | ((in >> (inBits - from)) & 1u);
    return out;
}

// `half` must fit in 28 bits. The mask removes what the left shift pushes above them, after the
// right shift has brought those bits round to the bottom.
uint64_t rotateLeft28(uint64_t half, int n) { return ((half << n) | (half >> (28 - n))) & 0x0FFFFFFFu; }

// The rotations accumulate: each round turns the halves left by the previous round, so the keys
// have to be produced in order even when they are later used backwards.
std::array<uint64_t, 16> roundKeys(uint64_t key)
{
    const uint64_t cd = permute(key, 64, kPC1);
    uint64_t c = cd >> 28;
    uint64_t d = cd & 0x0FFFFFFFu;
    std::array<uint64_t, 16> keys{};
    for (size_t i = 0; i < 16; ++i) {
        c = rotateLeft28(c, kShifts[i]);
        d = rotateLeft28(d, kShifts[i]);
        keys[i] = permute((c << 28) | d, 56, kPC2);
    }
    return keys;
}

// One round function: expand to 48 bits, mix in the round key, replace each six bits by four
// through the boxes, then scatter the 32 result bits with kP.
uint32_t feistel(uint32_t r, uint64_t roundKey)
{
    const uint64_t x = permute(r, 32, kE) ^ roundKey;
    uint32_t s = 0;
    for (int box = 0; box < 8; ++box) {
        const unsigned six = unsigned(x >> (42 - 6 * box)) & 0x3Fu;
        // The outer two bits choose the row and the inner four the column. For 101101 that is row
        // 3, column 6, which in the first box gives 1.
        const unsigned row = ((six >> 4) & 2u) | (six & 1u);
        const unsigned col = (six >> 1) & 0x0Fu;
        s = (s << 4) | kS[box][row * 16 + col];
    }
    return uint32_t(permute(s, 32, kP));
}

uint64_t desBlock(uint64_t block, const std::array<uint64_t, 16> &keys, bool encrypt)
{
    const uint64_t ip = permute(block, 64, kIP);
    uint32_t l = uint32_t(ip >> 32);
    uint32_t r = uint32_t(ip);
    for (size_t i = 0; i < 16; ++i) {
        // Deciphering is the same network with the round keys taken from last to first.
        const uint32_t next = l ^ feistel(r, keys[encrypt ? i : 15 - i]);
        l = r;
        r = next;
    }
    // The halves go back in swapped order, right before left. This cancels the swap of the last
    // round, and without it reversed keys would not undo an encryption.
    return permute((uint64_t(r) << 32) | l, 64, kFP);
}

// The first byte becomes the most significant, as the tables count bits from there. The uchar cast
// keeps bytes from 0x80 up from being sign-extended over the earlier ones.
uint64_t loadBlock(const char *p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | uchar(p[i]);
    return v;
}

void storeBlock(uint64_t v, char *p)
{
    for (int i = 7; i >= 0; --i, v >>= 8)
        p[i] = char(v & 0xFFu);
}

// Blocks are independent of one another, so one key schedule serves them all. The output is
// allocated uninitialised and filled in whole blocks, so the input length must be a multiple of 8.
QByteArray ownEcb(const QByteArray &blocks, const QByteArray &key8, bool encrypt)
{
    const auto keys = roundKeys(loadBlock(key8.constData()));
    QByteArray out(blocks.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i + 8 <= blocks.size(); i += 8)
        storeBlock(desBlock(loadBlock(blocks.constData() + i), keys, encrypt), out.data() + i);
    return out;
}

// --- OpenSSL: a private library context, so the legacy provider changes nothing process-wide ---

// libcrypto is loaded with the first cipher run, not with the program. Not there, or lacking a
// function: the cipher is unavailable and runs on its own implementation.
struct DesCryptoApi {
    // decltype takes the signatures from the OpenSSL headers without calling the functions or
    // needing them at link time.
    decltype(&OSSL_LIB_CTX_new) lib_ctx_new = nullptr;
    decltype(&OSSL_LIB_CTX_free) lib_ctx_free = nullptr;
    decltype(&OSSL_PROVIDER_load) provider_load = nullptr;
    decltype(&OSSL_PROVIDER_unload) provider_unload = nullptr;
    decltype(&EVP_CIPHER_fetch) cipher_fetch = nullptr;
    decltype(&EVP_CIPHER_free) cipher_free = nullptr;
    decltype(&EVP_CIPHER_CTX_new) cipher_ctx_new = nullptr;
    decltype(&EVP_CIPHER_CTX_free) cipher_ctx_free = nullptr;
    decltype(&EVP_CipherInit_ex2) cipher_init = nullptr;
    decltype(&EVP_CIPHER_CTX_set_padding) cipher_set_padding = nullptr;
    decltype(&EVP_CipherUpdate) cipher_update = nullptr;
    decltype(&EVP_CipherFinal_ex) cipher_final = nullptr;
    decltype(&ERR_clear_error) clear_error = nullptr;

    // Null when libcrypto cannot be loaded or lacks one of them.
    static const DesCryptoApi *load()
    {
        // Static, because callers keep the returned pointer and use the table long after this
        // function has returned.
        static DesCryptoApi a;
        SystemLibrary library(QStringLiteral("crypto"), 3);
        library.resolve(a.lib_ctx_new, "OSSL_LIB_CTX_new");
        library.resolve(a.lib_ctx_free, "OSSL_LIB_CTX_free");
        library.resolve(a.provider_load, "OSSL_PROVIDER_load");
        library.resolve(a.provider_unload, "OSSL_PROVIDER_unload");
        library.resolve(a.cipher_fetch, "EVP_CIPHER_fetch");
        library.resolve(a.cipher_free, "EVP_CIPHER_free");
        library.resolve(a.cipher_ctx_new, "EVP_CIPHER_CTX_new");
        library.resolve(a.cipher_ctx_free, "EVP_CIPHER_CTX_free");
        library.resolve(a.cipher_init, "EVP_CipherInit_ex2");
        library.resolve(a.cipher_set_padding, "EVP_CIPHER_CTX_set_padding");
        library.resolve(a.cipher_update, "EVP_CipherUpdate");
        library.resolve(a.cipher_final, "EVP_CipherFinal_ex");
        library.resolve(a.clear_error, "ERR_clear_error");
        return library.complete() ? &a : nullptr;
    }
};

// Owns the OpenSSL context, its two providers and the fetched cipher. A null m_cipher is the one
// sign that some step of the setup failed; run then returns false and the caller falls back.
class OpenSslDes {
public:
    OpenSslDes() : m_api(DesCryptoApi::load())
    {
        if (!m_api)
            return;
        m_ctx = m_api->lib_ctx_new();
        // Each step depends on the one before, and a failure simply leaves m_cipher null. Both
        // providers are requested in the private context, and the cipher is fetched only when both
        // have loaded.
        if (m_ctx) {
            m_legacy = m_api->provider_load(m_ctx, "legacy");
            m_default = m_api->provider_load(m_ctx, "default");
            if (m_legacy && m_default)
                m_cipher = m_api->cipher_fetch(m_ctx, "DES-ECB", nullptr);
        }
        // Failed loads leave entries in the thread's OpenSSL error queue, where other users of the
        // library could mistake them for their own.
        if (!m_cipher)
            m_api->clear_error();
    }
    ~OpenSslDes()
    {
        if (!m_api)
            return;
        // Released in reverse order of creation: the cipher comes from a provider and the
        // providers belong to the context. The two free functions accept null, so a partly
        // completed setup is cleaned up here as well.
        m_api->cipher_free(m_cipher);
        if (m_default)
            m_api->provider_unload(m_default);
        if (m_legacy)
            m_api->provider_unload(m_legacy);
        m_api->lib_ctx_free(m_ctx);
    }
    // A copy would release the same handles a second time.
    OpenSslDes(const OpenSslDes &) = delete;
    OpenSslDes &operator=(const OpenSslDes &) = delete;

    bool available() const { return m_cipher != nullptr; }

    // `out` is written on success only. The context is created for each call, so the shared
    // instance carries no cipher state from one run to the next.
    bool run(const QByteArray &blocks, const QByteArray &key8, bool encrypt, QByteArray *out) const
    {
        if (!m_cipher)
            return false;
        std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> c(m_api->cipher_ctx_new(),
                                                                          m_api->cipher_ctx_free);
        // One block more than the input, as the library may need that room while writing; the
        // surplus is cut off at the end.
        QByteArray result(blocks.size() + 8, Qt::Uninitialized);
        auto *dst = reinterpret_cast<unsigned char *>(result.data());
        int written = 0;
        int tail = 0;
        // The steps stop at the first failure. Padding is switched off because the callers have
        // already filled the blocks with NULs; the library's own padding would add a block when
        // enciphering and be expected when deciphering.
        const bool ok = c && m_api->cipher_init(c.get(), m_cipher, reinterpret_cast<const unsigned char *>(key8.constData()),
                                                nullptr, encrypt ? 1 : 0, nullptr) == 1
                        && m_api->cipher_set_padding(c.get(), 0) == 1
                        && m_api->cipher_update(c.get(), dst, &written,
                                                reinterpret_cast<const unsigned char *>(blocks.constData()), int(blocks.size()))
                               == 1
                        && m_api->cipher_final(c.get(), dst + written, &tail) == 1;
        // Without padding the output is exactly as long as the input, so any other total counts as
        // a failed run.
        if (!ok || written + tail != blocks.size()) {
            m_api->clear_error();
            return false;
        }
        result.resize(blocks.size());
        *out = result;
        return true;
    }

private:
    const DesCryptoApi *m_api = nullptr;
    OSSL_LIB_CTX *m_ctx = nullptr;
    OSSL_PROVIDER *m_legacy = nullptr;
    OSSL_PROVIDER *m_default = nullptr;
    EVP_CIPHER *m_cipher = nullptr;
};

// Built on the first call and kept until the program ends. A failed setup is kept too, so
// libcrypto is not tried again for each run.
const OpenSslDes &openSsl()
{
    static const OpenSslDes instance;
    return instance;
}

// A 3-byte key gets five NULs, while of a 32-digit digest the first 8 characters are kept.
QByteArray desKey(const QByteArray &key)
{
    QByteArray k = key.left(8);
    k.append(8 - k.size(), '\0');
    return k;
}

QByteArray ecb(const QByteArray &blocks, const QByteArray &key, bool encrypt)
{
    // Returning here keeps an empty text from loading libcrypto at all.
    if (blocks.isEmpty())
        return {};
    const QByteArray key8 = desKey(key);
    QByteArray out;
    if (openSsl().run(blocks, key8, encrypt, &out))
        return out;
    return ownEcb(blocks, key8, encrypt);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    throw std::runtime_error(kNotHex);
}

}  // namespace

QByteArray MD5OfString(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5); }

// Callers that store upper-case digits convert the result themselves.
QByteArray MD5ToHex(const QByteArray &digest) { return digest.toHex(); }

QByteArray DesEncryptStr(const QByteArray &plain, const QByteArray &key)
{
    if (!plain.isEmpty() && plain.back() == '\0')
        throw std::runtime_error(kNulLastChar);
    QByteArray padded = plain;
    // The outer remainder turns a full 8 into 0: 5 bytes get 3 NULs, while 8 bytes and an empty
    // text get none.
    padded.append((8 - padded.size() % 8) % 8, '\0');
    return ecb(padded, key, true);
}

QByteArray DesDecryptStr(const QByteArray &cipher, const QByteArray &key)
{
    // Integer division rounds down to whole blocks, so 19 bytes are deciphered as 16.
    QByteArray plain = ecb(cipher.left(cipher.size() / 8 * 8), key, false);
    qsizetype end = plain.size();
    // Padding cannot be told from content here, so all trailing NULs go; a result of nothing but
    // NULs becomes empty.
    while (end > 0 && plain.at(end - 1) == '\0')
        --end;
    plain.truncate(end);
    return plain;
}

QByteArray DesEncryptHex(const QByteArray &plain, const QByteArray &key) { return DesEncryptStr(plain, key).toHex(); }

QByteArray DesDecryptHex(const QByteArray &hex, const QByteArray &key)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    // Stops before a lone last digit: "4A7" yields the single byte 0x4A. A bad digit in a pair
    // throws before anything is deciphered.
    for (qsizetype i = 0; i + 2 <= hex.size(); i += 2)
        bytes.append(char(HexToInt(hex.mid(i, 2))));
    return DesDecryptStr(bytes, key);
}

// "1F" gives 1 * 16 + 15 = 31, and an empty text gives 0.
quint64 HexToInt(const QByteArray &hex)
{
    quint64 value = 0;
    for (char c : hex)
        value = value * 16 + quint64(hexDigit(c));
    return value;
}

namespace des_detail {

// The first call may load libcrypto, since it builds the shared instance.
bool openSslAvailable() { return openSsl().available(); }

// Runs exactly the engine asked for, with no fallback, so a failing OpenSSL shows up as an empty
// result instead of being covered by the other engine. The key is used as given, without desKey.
QByteArray ecb(const QByteArray &blocks, const QByteArray &key8, bool encrypt, Engine engine)
{
    Q_ASSERT(blocks.size() % 8 == 0 && key8.size() == 8);
    if (engine == Engine::Own)
        return ownEcb(blocks, key8, encrypt);
    QByteArray out;
    return openSsl().run(blocks, key8, encrypt, &out) ? out : QByteArray();
}

}  // namespace des_detail
