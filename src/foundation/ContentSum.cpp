/*
 * Computes the size and SHA-256 hex digest of text in memory or of a regular file, using OpenSSL's
 * EVP interface. Both paths share NewContext and HexDigest, and a file is fed to the digest in 64
 * KiB reads.
 */
#include "foundation/ContentSum.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <new>

namespace tessary::inline foundation {

namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext NewContext() {
  DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // Failure to create or initialise the digest context is reported as std::bad_alloc.
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
  return context;
}

std::string HexDigest(EVP_MD_CTX* context) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest.data(), &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  // SHA-256 gives 32 bytes, so the result is 64 hex characters.
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

}  // namespace

ContentSum SumOf(std::string_view content) {
  const DigestContext context = NewContext();
  EVP_DigestUpdate(context.get(), content.data(), content.size());
  return {content.size(), HexDigest(context.get())};
}

std::optional<ContentSum> SumOfFile(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO from blocking before fstat rejects anything that is not a
  // regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  const DigestContext context = NewContext();
  ContentSum sum;
  std::array<char, 64 * 1024> chunk;
  ssize_t got;
  while ((got = ::read(fd, chunk.data(), chunk.size())) > 0) {
    EVP_DigestUpdate(context.get(), chunk.data(), static_cast<size_t>(got));
    sum.Size += static_cast<std::uintmax_t>(got);
  }
  ::close(fd);
  // A read error gives no sum, even after earlier chunks were digested.
  if (got < 0) return std::nullopt;
  sum.Digest = HexDigest(context.get());
  return sum;
}

}  // namespace tessary::foundation
