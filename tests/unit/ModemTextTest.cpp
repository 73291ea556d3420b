/*
 * Checks that the dispatcher's bounded response and line buffers give the same answers as
 * reference functions that keep every byte. Seeded random chunks, built from fragments of modem
 * output plus occasional floods far past kModemTextLimit, go both to a limited buffer and to a
 * growing string. After each chunk the two answers must match and the buffer must stay within the
 * limit. A further test checks that a flood of rings is held as a count, not as text.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dispatcher/ModemText.h"

namespace zintor {
namespace {

// The rules as they read with every byte kept: what the limited buffers must always agree with.
bool RingInWholeText(std::string& text, const std::string& chunk) {
  text += chunk;
  const auto at = text.find("RING");
  if (at == std::string::npos) return false;
  // Erasing through the R of the found RING uses up one ring per call, so the same match is never
  // counted twice. For example, RINGRING gives true and leaves INGRING, and the next call gives
  // true and leaves ING.
  text.erase(0, at + 1);
  return true;
}

// Nothing counts until a carriage return has arrived. Then the earliest of the three words
// anywhere in the text wins. If none appears, the text through that carriage return is dropped, so
// the next line is judged on its own.
std::string ResultInWholeText(std::string& text, const std::string& chunk) {
  text += chunk;
  const auto lineEnd = text.find('\r');
  if (lineEnd == std::string::npos) return "";
  std::size_t first = std::string::npos;
  std::string result;
  for (const char* word : {"NO DIAL TONE", "NO CARRIER", "BUSY"}) {
    const auto at = text.find(word);
    // npos is the largest size_t, so a word that is absent never beats one that was found.
    if (at < first) {
      first = at;
      result = word;
    }
  }
  if (result.empty()) text.erase(0, lineEnd + 1);
  return result;
}

// Chunks made of pieces of modem talk, now and then a flood far beyond the limit.
class ChunkMaker {
 public:
  // The same seed always gives the same chunks, so a failure reported with its seed can be
  // replayed.
  ChunkMaker(unsigned seed, std::vector<std::string> pieces) : random_(seed), pieces_(pieces) {}
  std::string Next() {
    std::string chunk;
    // Zero to four pieces per chunk, so empty chunks occur too.
    const int count = std::uniform_int_distribution<int>(0, 4)(random_);
    for (int i = 0; i < count; ++i)
      chunk += pieces_[std::uniform_int_distribution<std::size_t>(0, pieces_.size() - 1)(random_)];
    return chunk;
  }

 private:
  std::mt19937 random_;
  std::vector<std::string> pieces_;
};

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(ResponseBuffer, CountsRingsAsTheWholeTextWouldInItsLimit) {
  // The pieces split RING across chunks and include thousands of RINGs in one piece. The limited
  // buffer must therefore join split words and count more rings than it can hold as text.
  const std::vector<std::string> pieces = {"R",
                                           "I",
                                           "N",
                                           "G",
                                           "RI",
                                           "NG",
                                           "\r\nRING\r\n",
                                           "x",
                                           "RRIN",
                                           "OK\r\n",
                                           "IN",
                                           std::string(5000, 'x'),
                                           Repeat("RING", 1500),
                                           Repeat("xRIN", 1200) + "G"};
  for (unsigned seed = 1; seed <= 50; ++seed) {
    ChunkMaker chunks(seed, pieces);
    ResponseBuffer limited;
    std::string whole;
    for (int pass = 0; pass < 400; ++pass) {
      const std::string chunk = chunks.Next();
      AppendResponse(limited, chunk);
      // One TakeRing per chunk matches the reference taking one ring per call; the trim happens
      // only after the comparison.
      ASSERT_EQ(TakeRing(limited), RingInWholeText(whole, chunk)) << "seed " << seed;
      LimitResponse(limited);
      ASSERT_LE(limited.text.size(), kModemTextLimit);
    }
  }
}

TEST(ResponseBuffer, FindsAWordAsTheWholeTextWould) {
  const std::vector<std::string> pieces = {"E",  "R", "O",    "ERR",
                                           "OR", "x", "\r\n", std::string(5000, 'x')};
  // The loop stops at the first ERROR, because from then on the reference text always contains it.
  for (unsigned seed = 1; seed <= 200; ++seed) {
    ChunkMaker chunks(seed, pieces);
    ResponseBuffer limited;
    std::string whole;
    for (int pass = 0; pass < 200; ++pass) {
      const std::string chunk = chunks.Next();
      whole += chunk;
      AppendResponse(limited, chunk);
      const bool found = ResponseHas(limited, "ERROR");
      ASSERT_EQ(found, whole.find("ERROR") != std::string::npos) << "seed " << seed;
      if (found) break;
      LimitResponse(limited);
    }
  }
}

TEST(ResponseBuffer, AFloodOfRingsIsHeldAsANumber) {
  ResponseBuffer r;
  // 600000 bytes of rings: after one ring is taken and the text trimmed, the other 99999 must
  // still come out one call at a time.
  AppendResponse(r, Repeat("RING\r\n", 100000));
  ASSERT_TRUE(TakeRing(r));
  LimitResponse(r);
  EXPECT_LE(r.text.size(), kModemTextLimit);
  int rings = 1;
  while (TakeRing(r)) ++rings;
  EXPECT_EQ(rings, 100000);
  // After ClearResponse no partial RING is left, so NG alone is not a ring.
  ClearResponse(r);
  AppendResponse(r, "NG");
  EXPECT_FALSE(TakeRing(r));
}

TEST(LineBuffer, EndsWhereTheWholeTextWouldWithinItsLimit) {
  const std::vector<std::string> pieces = {"\r",
                                           "\r\n",
                                           "x",
                                           "OK",
                                           "NO ",
                                           "CARR",
                                           "IER",
                                           "BU",
                                           "SY",
                                           "NO DIAL",
                                           " TONE",
                                           std::string(5000, 'x'),
                                           Repeat("line\r", 1500)};
  // Both sides stop at the first result, because the reference keeps its text unchanged once it
  // has found a word.
  for (unsigned seed = 1; seed <= 300; ++seed) {
    ChunkMaker chunks(seed, pieces);
    LineBuffer limited;
    std::string whole;
    for (int pass = 0; pass < 300; ++pass) {
      const std::string chunk = chunks.Next();
      const bool ended = FinalResultArrived(limited, chunk);
      const std::string result = ResultInWholeText(whole, chunk);
      ASSERT_EQ(ended, !result.empty()) << "seed " << seed << " pass " << pass;
      if (ended) {
        ASSERT_EQ(limited.result, result) << "seed " << seed << " pass " << pass;
      }
      if (ended) break;
      // The limit is checked only while no result has ended the line.
      ASSERT_LE(limited.text.size(), kModemTextLimit);
    }
  }
}

}  // namespace
}  // namespace zintor
