/*
 * Checks how a typed frame rate becomes a fraction and what is computed from it. An accepted text
 * has both parts of its fraction compared and then goes on to the frame time, while a refused one
 * ends its test early. Bytes a second are checked apart, from fractions given directly, with cases
 * on either side of the 32-bit limit.
 */
#include "suite/frame_rate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace suite {
namespace {

// Rates as typed after --fps, by the joiner and the renderer alike.
struct RateCase {
  std::string text;
  std::optional<FrameRate> rate;  // none: refused
  // Stays 0, and unread, for a refused text.
  std::uint64_t microseconds = 0;
};

// GoogleTest picks this up by the argument's type to print a case; the quotes make the blank in "
// 24" visible.
void PrintTo(const RateCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class Rates : public testing::TestWithParam<RateCase> {};

TEST_P(Rates, AreReadExactlyAsTyped) {
  const RateCase& c = GetParam();
  const std::optional<FrameRate> rate = ParseFrameRate(c.text);
  // Fatal on a mismatch, so both optionals hold a value when they are dereferenced below.
  ASSERT_EQ(rate.has_value(), c.rate.has_value());
  if (!rate) return;
  // Compared part by part, not as a ratio: "25.0" must give 250/10, and 25/1 would fail.
  EXPECT_EQ(rate->rate, c.rate->rate);
  EXPECT_EQ(rate->scale, c.rate->scale);
  EXPECT_EQ(MicrosecondsPerFrame(*rate), c.microseconds);
}

// A frame time is a million times scale over rate, rounded to the nearest: 29.97 gives 100000000 /
// 2997 = 33366.7, so 33367. At 2000000 the half microsecond rounds up to 1; at 2000001 it would
// round to 0. 1/4294 gives 4294000000, while 1/4295 would give 4295000000, past 4294967295.
INSTANTIATE_TEST_SUITE_P(
    Typed, Rates,
    testing::Values(RateCase{"29.97", FrameRate{2997, 100}, 33367}, RateCase{"24", FrameRate{24, 1}, 41667},
                    RateCase{"23.976", FrameRate{23976, 1000}, 41708},
                    RateCase{"30000/1001", FrameRate{30000, 1001}, 33367},
                    RateCase{"24000/1001", FrameRate{24000, 1001}, 41708}, RateCase{"25.0", FrameRate{250, 10}, 40000},
                    RateCase{"0.5", FrameRate{5, 10}, 2000000}, RateCase{"060", FrameRate{60, 1}, 16667},
                    // Too long for 32 bits as typed: reduced.
                    RateCase{"29.9700000000", FrameRate{2997, 100}, 33367},
                    RateCase{"60000000000/2000000000", FrameRate{30, 1}, 33333},
                    // The fastest rate: a frame of one microsecond.
                    RateCase{"2000000", FrameRate{2000000, 1}, 1}, RateCase{"4000000/2", FrameRate{4000000, 2}, 1},
                    // Faster, a frame takes no whole microsecond.
                    RateCase{"2000001", std::nullopt}, RateCase{"4294967295", std::nullopt},
                    // The slowest rate whose frame time fits in 32 bits.
                    RateCase{"1/4294", FrameRate{1, 4294}, 4294000000U}, RateCase{"1/4295", std::nullopt},
                    RateCase{"0", std::nullopt}, RateCase{"0.0", std::nullopt}, RateCase{"0/1", std::nullopt},
                    RateCase{"24/0", std::nullopt}, RateCase{"4294967296", std::nullopt},
                    RateCase{"4294967296/3", std::nullopt}, RateCase{"-24", std::nullopt},
                    RateCase{"+24", std::nullopt}, RateCase{" 24", std::nullopt}, RateCase{"24 ", std::nullopt},
                    RateCase{"24fps", std::nullopt}, RateCase{"2.4e1", std::nullopt}, RateCase{"inf", std::nullopt},
                    RateCase{"nan", std::nullopt}, RateCase{"", std::nullopt}, RateCase{".5", std::nullopt},
                    RateCase{"5.", std::nullopt}, RateCase{"29,97", std::nullopt}, RateCase{"1/2/3", std::nullopt},
                    RateCase{"1.5/2", std::nullopt}, RateCase{"/2", std::nullopt},
                    RateCase{"99999999999999999999", std::nullopt}));

// A header's bytes a second: the frame size times the rate, truncated, or
// nothing past 32 bits. Frames of 1920x1080 are 6,220,800 bytes.
TEST(BytesPerSecond, AreTheFrameSizeTimesTheRateWhileTheyFit) {
  struct Case {
    std::uint64_t frameBytes;
    FrameRate rate;
    std::optional<std::uint32_t> perSecond;
  };
  // 6220800 times 690 is 4292352000 and fits; times 691 it is 4298572800 and does not. 143308885
  // at 29.97 is 4294967283.45, cut to 4294967283; one more byte a frame adds 29.97 and passes the
  // limit.
  for (const Case& c :
       {Case{6220800, FrameRate{690, 1}, 4292352000U}, Case{6220800, FrameRate{691, 1}, std::nullopt},
        Case{6220800, FrameRate{1000, 1}, std::nullopt}, Case{230400, FrameRate{2997, 100}, 6905088},
        Case{143308885, FrameRate{2997, 100}, 4294967283U}, Case{143308886, FrameRate{2997, 100}, std::nullopt},
        Case{4294967295U, FrameRate{1, 1}, 4294967295U}, Case{4294967296U, FrameRate{1, 1}, std::nullopt}}) {
    EXPECT_EQ(BytesPerSecond(c.frameBytes, c.rate), c.perSecond)
        << c.frameBytes << " at " << c.rate.rate << "/" << c.rate.scale;
  }
}

}  // namespace
}  // namespace suite
