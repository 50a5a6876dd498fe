#include "qxutil/crypto/md5.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "strings/hex_codec.h"

namespace {

using Word = unsigned long;
using Bytes = std::span<const unsigned char>;

// Blocks, the bit count and the digest are copied between bytes and words as they lie in memory.
static_assert(sizeof(Word) == 4 && std::endian::native == std::endian::little);

constexpr size_t kBlockSize = 64;
constexpr size_t kStepsPerPass = 16;
constexpr size_t kSteps = 4 * kStepsPerPass;

constexpr fw::_tagMD5_CTX kStart = {{0, 0}, {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476}, {}};

// A step has to wait for `x`, the result of the step before, so these are arranged to leave as
// little as possible for after it. G's two terms share no bit, and a sum can be taken in any order.
constexpr Word F(Word x, Word y, Word z) { return (x & (y ^ z)) ^ z; }
constexpr Word G(Word x, Word y, Word z) { return (y & ~z) + (x & z); }
constexpr Word H(Word x, Word y, Word z) { return x ^ (y ^ z); }
constexpr Word I(Word x, Word y, Word z) { return y ^ (x | ~z); }

struct Pass {
  Word (*function)(Word, Word, Word);
  size_t first_word;
  size_t word_stride;
  int rotations[4];
};

constexpr Pass kPasses[] = {
    {F, 0, 1, {7, 12, 17, 22}},
    {G, 1, 5, {5, 9, 14, 20}},
    {H, 5, 3, {4, 11, 16, 23}},
    {I, 0, 7, {6, 10, 15, 21}},
};

// The integer part of 2^32 * |sin(step + 1)|.
consteval Word StepConstant(size_t step) {
  return static_cast<Word>(0x1p32 * __builtin_fabs(__builtin_sin(step + 1.0)));
}

constexpr Word Mix(Word a, Word b, Word auxiliary, Word x, int rotation, Word constant) {
  return b + std::rotl(a + x + constant + auxiliary, rotation);
}

template <size_t kStep>
[[gnu::always_inline]] inline void Step(std::array<Word, 4>& words, const unsigned char* block) {
  constexpr Pass kPass = kPasses[kStep / kStepsPerPass];
  constexpr size_t kWord = (kPass.first_word + kPass.word_stride * kStep) % kStepsPerPass;
  Word x;
  std::memcpy(&x, block + kWord * sizeof(x), sizeof(x));
  const auto [a, b, c, d] = words;
  words = {d,
           Mix(a, b, kPass.function(b, c, d), x, kPass.rotations[kStep % 4], StepConstant(kStep)),
           b, c};
}

void Transform(Word* state, const unsigned char* block) {
  std::array<Word, 4> words = {state[0], state[1], state[2], state[3]};
  [&]<size_t... kStep>(std::index_sequence<kStep...>) { (Step<kStep>(words, block), ...); }
  (std::make_index_sequence<kSteps>());
  for (size_t i = 0; i < words.size(); ++i) state[i] += words[i];
}

uint64_t BitCount(const fw::_tagMD5_CTX& context) { return std::bit_cast<uint64_t>(context.count); }

size_t BufferedSize(const fw::_tagMD5_CTX& context) { return BitCount(context) / 8 % kBlockSize; }

void Update(fw::_tagMD5_CTX& context, Bytes data) {
  const size_t buffered = BufferedSize(context);
  const uint64_t bits = BitCount(context) + 8 * data.size();
  std::memcpy(context.count, &bits, sizeof(bits));

  if (buffered > 0) {
    const size_t taken = std::min(kBlockSize - buffered, data.size());
    std::ranges::copy(data.first(taken), context.buffer + buffered);
    if (buffered + taken < kBlockSize) return;
    Transform(context.state, context.buffer);
    data = data.subspan(taken);
  }
  for (; data.size() >= kBlockSize; data = data.subspan(kBlockSize)) {
    Transform(context.state, data.data());
  }
  std::ranges::copy(data, context.buffer);
}

fw::_tagMD5 Finish(fw::_tagMD5_CTX& context) {
  static constexpr unsigned char kPadding[kBlockSize] = {0x80};
  const auto length = std::bit_cast<std::array<unsigned char, sizeof(uint64_t)>>(context.count);
  Update(context, {kPadding, kBlockSize - (BufferedSize(context) + length.size()) % kBlockSize});
  Update(context, length);
  return std::bit_cast<fw::_tagMD5>(context.state);
}

}  // namespace

namespace fw {

void CMD5::MD5Hash(const unsigned char* data, unsigned long length, _tagMD5* out) {
  _tagMD5_CTX context = kStart;
  MD5Update(&context, data, length);
  MD5Final(&context, out);
}

void CMD5::MD5Update(_tagMD5_CTX* context, const unsigned char* data, unsigned long length) {
  Update(*context, {data, length});
}

void CMD5::MD5Final(_tagMD5_CTX* context, _tagMD5* out) { *out = Finish(*context); }

void CMD5::TransformMD5(Word* state, const Word* block) {
  Transform(state, reinterpret_cast<const unsigned char*>(block));
}

void CMD5::dofunc(Word* a, Word b, Word c, Word d, Word x, unsigned short s, Word t,
                  Word (*function)(Word, Word, Word)) {
  *a = Mix(*a, b, function(b, c, d), x, s, t);
}

Word CMD5::f(Word x, Word y, Word z) { return F(x, y, z); }
Word CMD5::g(Word x, Word y, Word z) { return G(x, y, z); }
Word CMD5::h(Word x, Word y, Word z) { return H(x, y, z); }
Word CMD5::i(Word x, Word y, Word z) { return I(x, y, z); }

}  // namespace fw

MD5::MD5() : context_(kStart) {}

MD5::MD5(const std::string& text) : MD5() {
  Update(context_, {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
  finalize();
}

void MD5::update(const unsigned char* data, unsigned int length) {
  Update(context_, {data, length});
}

void MD5::update(const char* data, unsigned int length) {
  update(reinterpret_cast<const unsigned char*>(data), length);
}

MD5& MD5::finalize() {
  if (finalized_) return *this;
  digest_ = Finish(context_);
  context_ = {};  // Its buffer holds the end of the message.
  finalized_ = true;
  return *this;
}

std::string MD5::hexdigest() const {
  if (!finalized_) return {};
  return qx::detail::EncodeHex(&digest_, sizeof(digest_), qx::detail::HexCase::kLower);
}

std::string md5(std::string text) { return MD5(text).hexdigest(); }
