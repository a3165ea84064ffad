/*
 * Computes a file's SHA-256 with OpenSSL's EVP interface, reading the device in 1 MiB blocks from
 * its current position to its end and returning the digest as lowercase hex, 64 characters for
 * SHA-256.
 */
#include "archive/FileDigest.h"

#include <QIODevice>

#include <memory>
#include <vector>

#include <openssl/evp.h>

QString FileDigest::sha256(QIODevice& device, QString* error) {
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) {
    if (error) *error = QStringLiteral("нет SHA-256 в системной библиотеке");
    return {};
  }
  std::vector<char> buffer(size_t(1) << 20);
  for (;;) {
    const qint64 n = device.read(buffer.data(), static_cast<qint64>(buffer.size()));
    // A negative read is an error; zero means the end, after which the digest is finished.
    if (n < 0) {
      if (error) *error = device.errorString();
      return {};
    }
    if (n == 0) break;
    EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(n));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &length);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}
