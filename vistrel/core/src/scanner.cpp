// Camera scanner: reading a scene whole, the keyword search shared with the
// series writer, the Vector-text routines and the number texts.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <memory>
#include <system_error>

#include "text_util.h"
#include "vistrel/camera.h"

namespace vistrel {

namespace {

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
}

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool MatchesAt(std::string_view text, std::size_t at, std::string_view keyword) {
  // The unsigned difference needs at <= text.size(), which FindKeyword's loop ensures. The test
  // also keeps text[at + i] below within the text.
  if (text.size() - at < keyword.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    if (LowerChar(text[at + i]) != LowerChar(keyword[i])) return false;
  }
  return true;
}

// The ends of the text count as clear. With digits and '_' as word characters, look_at is no whole
// word in look_at2 or my_look_at. MatchesAt must have succeeded first, so that at + length does
// not pass the end.
bool IsWholeWord(std::string_view text, std::size_t at, std::size_t length) {
  const bool clearBefore = at == 0 || !IsWordChar(text[at - 1]);
  const bool clearAfter = at + length == text.size() || !IsWordChar(text[at + length]);
  return clearBefore && clearAfter;
}

// True when a "//" stands between the start of at's line and at.
bool IsInLineComment(std::string_view text, std::size_t at) {
  // The search starts before `at`, so a newline standing at `at` itself does not count as the
  // start of its line. For at == 0 there is nothing before it, and a newline found there is
  // dropped by the newline >= at test.
  const std::size_t newline = text.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t lineStart = (newline == std::string_view::npos || newline >= at) ? 0 : newline + 1;
  const std::string_view before = text.substr(lineStart, at - lineStart);
  return before.find("//") != std::string_view::npos;
}

// The decimal number at the front of text after white space: sign, digits,
// point, digits, exponent. Its length, 0 when there is no number.
std::size_t DecimalNumberLength(std::string_view text) {
  std::size_t i = 0;
  // Moves the shared i past a run of digits and returns how many there were.
  auto digits = [&] {
    const std::size_t first = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i - first;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissaDigits = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissaDigits += digits();
  }
  // Digits on either side of the point are enough, so "5." and ".5" are numbers, while a sign or a
  // point alone is not.
  if (mantissaDigits == 0) return 0;
  const std::size_t mantissaEnd = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An 'e' without digits after it is not part of the number: "2e+" has length 1 and reads as 2.
    if (digits() == 0) return mantissaEnd;
  }
  return i;
}

// A decimal number text converted the usual way (strtod without the locale,
// hexadecimal, infinity or NaN); no number gives 0.
double DecimalTextValue(std::string_view text) {
  text.remove_prefix(std::min(text.size(), LeadingSpaceLength(text)));
  const std::size_t length = DecimalNumberLength(text);
  if (length == 0) return 0;
  // Made once, on the first call, and kept for the life of the process. It fixes the decimal point
  // as '.' whatever locale the program runs in; if it cannot be made, strtod with the current
  // locale takes over.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  // The copy ends in the null character strtod needs, and the cut at length keeps strtod from
  // reading further than DecimalNumberLength did: "0x10" is cut to "0".
  const std::string number(text.substr(0, length));
  return cLocale ? strtod_l(number.c_str(), nullptr, cLocale) : std::strtod(number.c_str(), nullptr);
}

struct SignedDigits {
  bool negative = false;
  std::string_view digits;  // without leading zeros; empty for zero
};

// Stops at the first character that is no digit: " -007x" gives negative and "7", and "-0" gives
// negative with no digits. The digits are a view into text, so text must outlive the result.
SignedDigits IntegerTextDigits(std::string_view text) {
  std::size_t i = LeadingSpaceLength(text);
  SignedDigits result;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    result.negative = text[i] == '-';
    ++i;
  }
  std::size_t end = i;
  while (end < text.size() && IsDigit(text[end])) ++end;
  while (i < end && text[i] == '0') ++i;
  result.digits = text.substr(i, end - i);
  return result;
}

// Product of two non-negative decimal digit strings, schoolbook.
std::string MultiplyDigits(std::string_view a, std::string_view b) {
  // Relies on the operands having no leading zeros, so that empty means zero. Past this point the
  // product is not zero, and the search for its first nonzero digit at the end succeeds.
  if (a.empty() || b.empty()) return "0";
  std::string product(a.size() + b.size(), 0);  // digit values, least significant last
  for (std::size_t i = a.size(); i-- > 0;) {
    int carry = 0;
    for (std::size_t j = b.size(); j-- > 0;) {
      const std::size_t at = i + j + 1;
      // At most 9 + 81 + 9 = 99, so the carry stays a single digit. For 12 x 34 the row of the 2
      // leaves 0068, and the row of the 1 makes it 0408, returned as "408".
      const int sum = product[at] + (a[i] - '0') * (b[j] - '0') + carry;
      product[at] = static_cast<char>(sum % 10);
      carry = sum / 10;
    }
    // The rows before this one wrote only to places right of i, so this digit is still 0 and takes
    // the carry without passing 9.
    product[i] = static_cast<char>(product[i] + carry);
  }
  for (char& digit : product) digit = static_cast<char>(digit + '0');
  return product.substr(product.find_first_not_of('0'));
}

bool ReadWholeFile(const std::string& path, std::string& contents) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return false;
  std::string read;
  std::array<char, 65536> chunk;
  std::size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) read.append(chunk.data(), got);
  if (std::ferror(file.get())) return false;
  // Assigned only after a complete read, so a failure leaves the caller's string as it was.
  contents = std::move(read);
  return true;
}

std::string ParseErrorText(std::string_view keyword) {
  return "Error looking for " + std::string(keyword) + ".";
}

}  // namespace

// A plain range test: the locale plays no part, and a negative char is simply no digit.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t LeadingSpaceLength(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  return i;
}

void ShowParseError(CameraWindow& window, std::string_view keyword) {
  window.ShowMessage(ParseErrorText(keyword), "Parse Error", MessageKind::Ok);
}

// The scene's start texts and the accepted stop texts keep their values here; LoadScene sets the
// start texts anew once the file is read.
void ResetState(CameraState& state) {
  CameraFields& f = state.fields;
  for (std::string* text : {&f.seriesPrefix, &f.frameCount, &f.stopLookAt, &f.startLocation, &f.startLookAt,
                            &f.stopLocation, &f.angleStart, &f.angleStop, &f.fps, &f.time, &f.acceleration,
                            &f.velocity}) {
    text->clear();
  }
  f.loop = f.rotate = f.multiCamera = false;
  state.scene.sceneText.clear();
  state.scene.lowerText.clear();
  state.scene.path.clear();
  state.scene.loaded = "NO";
  state.frameCounter = 0;
}

// Changes only A to Z and keeps the length, so an offset found in the lowercase text marks the
// same place in the original. The series writer depends on this when it cuts sceneText at spans
// found in lowerText.
std::string LowercaseText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerChar(c);
  return lower;
}

std::optional<std::size_t> FindKeyword(std::string_view text, std::string_view keyword, std::size_t from) {
  // An empty keyword would match at the first position tried.
  if (keyword.empty()) return std::nullopt;
  for (std::size_t at = from; at < text.size(); ++at) {
    // The cheapest test comes first; the walk back to the start of the line runs only for
    // whole-word matches. A match after "//" is passed over and the search goes on.
    if (MatchesAt(text, at, keyword) && IsWholeWord(text, at, keyword.size()) && !IsInLineComment(text, at)) {
      return at;
    }
  }
  return std::nullopt;
}

std::optional<VectorSpan> FindVectorSpan(std::string_view text, std::string_view keyword, std::size_t from) {
  const std::optional<std::size_t> at = FindKeyword(text, keyword, from);
  if (!at) return std::nullopt;
  const std::size_t open = text.find('<', *at + keyword.size());
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = text.find('>', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  // The end is one past the '>', so end - open covers both brackets: "location <1,2,3>" gives
  // keyword 0, open 9 and end 16.
  return VectorSpan{*at, open, close + 1};
}

std::optional<std::string> FindVectorText(std::string_view lowerText, std::string_view keyword, std::size_t from) {
  const std::optional<VectorSpan> span = FindVectorSpan(lowerText, keyword, from);
  if (!span) return std::nullopt;
  return std::string(lowerText.substr(span->open, span->end - span->open));
}

CameraVector ParseVectorText(std::string_view text) {
  CameraVector result;
  std::size_t at = text.find('<');
  if (at == std::string_view::npos) return result;
  ++at;
  // Each component runs to its own delimiter; a missing delimiter leaves the
  // component (and the ones after it) at 0.
  const std::array<std::pair<double*, char>, 3> components{{{&result.x, ','}, {&result.y, ','}, {&result.z, '>'}}};
  for (const auto& [value, delimiter] : components) {
    const std::size_t end = text.find(delimiter, at);
    // "<1,2>" gives x = 1 and leaves y and z at 0, because no second comma ends the 2.
    if (end == std::string_view::npos) break;
    *value = DecimalTextValue(text.substr(at, end - at));
    at = end + 1;
  }
  return result;
}

// Checks the signs only, not their order or the numbers between them, so "<a,b,c>" passes. Empty
// text passes too, which lets a stop field be blank.
bool CheckVectorText(std::string_view text) {
  if (text.empty()) return true;
  std::size_t commas = 0;
  for (char c : text) commas += c == ',';
  return text.find('<') != std::string_view::npos && text.find('>') != std::string_view::npos && commas >= 2;
}

std::int64_t IntegerTextValue(std::string_view text) {
  const SignedDigits number = IntegerTextDigits(text);
  std::uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(number.digits.data(), number.digits.data() + number.digits.size(), magnitude);
  (void)end;
  constexpr std::uint64_t kMaxMagnitude = std::numeric_limits<std::int64_t>::max();
  // Both tests are needed: from_chars reports only values beyond 64 unsigned bits, and the second
  // test catches those from 2^63 up to there. Text without digits is a different error that leaves
  // magnitude at 0, so it gives 0.
  if (error == std::errc::result_out_of_range || magnitude > kMaxMagnitude) {
    return number.negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return number.negative ? -value : value;
}

// Multiplies digit strings, so long inputs cannot overflow: "-24" and "5" give "-120", and text
// without a number counts as zero.
std::string FrameCountText(std::string_view fps, std::string_view time) {
  const SignedDigits a = IntegerTextDigits(fps);
  const SignedDigits b = IntegerTextDigits(time);
  const std::string product = MultiplyDigits(a.digits, b.digits);
  // Keeps "-3" times "0" from becoming "-0".
  const bool negative = a.negative != b.negative && product != "0";
  return negative ? "-" + product : product;
}

std::string FixedText(double value) {
  std::array<char, 400> digits;  // DBL_MAX in fixed notation has 309 integer digits
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                          std::chars_format::fixed, 4);
  // With the sign, the point and four decimals the longest finite value takes 315 characters, so
  // the buffer holds it. to_chars writes no terminating null, hence the string is built up to end.
  if (error != std::errc()) return "0.0000";
  return std::string(digits.data(), end);
}

std::string ReplacementText(std::string_view name, const CameraVector& value) {
  return std::string(name) + " <" + FixedText(value.x) + "," + FixedText(value.y) + "," + FixedText(value.z) + ">";
}

// "%06d": at least six characters, a minus sign among them, zeros after it.
std::string SeriesFileName(std::string_view prefix, std::int64_t frame) {
  constexpr std::size_t kWidth = 6;
  std::string number = std::to_string(frame);
  // 7 becomes 000007 and -5 becomes -00005; a number of six or more characters stays as it is.
  if (number.size() < kWidth) number.insert(frame < 0 ? 1 : 0, kWidth - number.size(), '0');
  return std::string(prefix) + number + ".pov";
}

void LoadScene(CameraState& state, CameraWindow& window, const std::string& path) {
  ResetState(state);
  window.ResetFields();
  std::string text;
  // The state and the window are already reset here, so a file that cannot be read leaves no scene
  // loaded.
  if (!ReadWholeFile(path, text)) return;
  window.SetTitle("Vistrel - " + path);
  window.Repaint();

  CameraScene& scene = state.scene;
  scene.loaded = "YES";
  scene.path = path;
  scene.sceneText = std::move(text);
  scene.lowerText = LowercaseText(scene.sceneText);
  const std::array<std::pair<std::string_view, std::string*>, 3> table{{{kLocationKeyword, &scene.startLocation},
                                                                        {kLookAtKeyword, &scene.startLookAt},
                                                                        {kAngleKeyword, &scene.startAngle}}};
  for (const auto& [keyword, start] : table) {
    std::optional<std::string> found = FindVectorText(scene.lowerText, keyword);
    // A missing keyword is reported but does not stop the load; its start text becomes empty, and
    // the next keyword is still looked for.
    if (!found) ShowParseError(window, keyword);
    *start = found.value_or(std::string());
  }
  state.fields.startLocation = scene.startLocation;
  state.fields.startLookAt = scene.startLookAt;
  state.fields.angleStart = scene.startAngle;
  window.RefreshControls();
}

void AcceptStopField(CameraState& state, CameraWindow& window, StopField field) {
  CameraFields& f = state.fields;
  const std::array<std::pair<std::string*, std::string*>, 3> table{{{&f.stopLocation, &state.acceptedStopLocation},
                                                                    {&f.stopLookAt, &state.acceptedStopLookAt},
                                                                    {&f.angleStop, &state.acceptedStopAngle}}};
  // The enum's value is the row number, so the table's order must follow StopField; at() throws
  // for a value outside the three rows.
  const auto [text, accepted] = table.at(static_cast<std::size_t>(field));
  // A rejected text is cleared from the field, while the text accepted before it stays in force.
  if (!CheckVectorText(*text)) {
    window.ShowMessage("Error with Stop Camera Input format\nie: <x,y,z>", "Input Error", MessageKind::OkWarning);
    text->clear();
    window.RefreshControls();
    return;
  }
  *accepted = *text;
}

}  // namespace vistrel
