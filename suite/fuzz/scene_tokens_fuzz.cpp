// The POV-Ray tokenizer (suite/scene_tokens.h) over any bytes. Beyond the
// sanitizers' findings: the tokens follow each other without gaps and cover
// the text, each is what its kind says, a tokenizer started at any token's
// start reads the same token there, and NextSceneCode finds the first token
// that is no white space.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <suite/scene_tokens.h>

namespace {

using suite::SceneToken;
using suite::SceneTokenKind;

// The trap kills the process, so the fuzzer keeps the input as a crash; unlike assert, it works
// under NDEBUG too.
void Check(bool holds) {
  if (!holds) __builtin_trap();
}

bool All(std::string_view text, bool (*is)(char)) {
  for (char c : text) {
    if (!is(c)) return false;
  }
  return true;
}

// Call this only once the token's range is known to be non-empty and inside the text, since
// front() and body[1] rely on it. At the end of the text, `after` is '\0', which must count as
// neither blank nor name character.
void CheckKind(std::string_view text, const SceneToken& token) {
  const std::string_view body = text.substr(token.begin, token.end - token.begin);
  const char after = token.end < text.size() ? text[token.end] : '\0';
  switch (token.kind) {
    case SceneTokenKind::Blank:
      Check(All(body, suite::IsSceneBlank) && !suite::IsSceneBlank(after));
      break;
    case SceneTokenKind::LineEnd:
      // A lone "\r" counts only when no "\n" follows, so "\r\n" has to come as one token.
      Check(body == "\n" || body == "\r\n" || (body == "\r" && after != '\n'));
      break;
    case SceneTokenKind::LineComment:
      Check(body.starts_with("//") && body.find_first_of("\r\n") == std::string_view::npos);
      Check(token.end == text.size() || suite::IsSceneLineEnd(after));
      break;
    case SceneTokenKind::BlockComment:
      Check(body.starts_with("/*"));
      Check(!token.closed ? token.end == text.size() : body.size() >= 4 && body.ends_with("*/"));
      break;
    case SceneTokenKind::String:
      Check(body.front() == '"');
      // A single quote mark is both front and back, so the size tells an opening quote from a
      // closed string.
      if (token.closed) Check(body.size() >= 2 && body.back() == '"');
      // An unclosed string may stop before the text does only at a line end that comes right after
      // a backslash.
      if (!token.closed) Check(token.end == text.size() || (body.back() == '\\' && suite::IsSceneLineEnd(after)));
      break;
    case SceneTokenKind::Number:
      Check(suite::SceneNumberEnd(text, token.begin) == token.end);
      break;
    case SceneTokenKind::Identifier:
      Check(suite::IsSceneNameStart(body.front()) && All(body, suite::IsSceneNameChar) &&
            !suite::IsSceneNameChar(after));
      break;
    case SceneTokenKind::Directive:
      Check(body.size() >= 2 && body.front() == '#' && suite::IsSceneNameStart(body[1]) &&
            All(body.substr(1), suite::IsSceneNameChar) && !suite::IsSceneNameChar(after));
      break;
    case SceneTokenKind::OpenBracket:
      Check(body == "(" || body == "[" || body == "{");
      break;
    case SceneTokenKind::CloseBracket:
      Check(body == ")" || body == "]" || body == "}");
      break;
    case SceneTokenKind::Other:
      Check(body.size() == 1);
      break;
  }
  // Only block comments and strings can be left open; the other kinds must report closed.
  if (token.kind != SceneTokenKind::BlockComment && token.kind != SceneTokenKind::String) Check(token.closed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  suite::SceneTokenizer tokens(text);
  // The end of the previous token, where the next must begin.
  std::size_t at = 0;
  std::size_t spaceFrom = 0;  // where the white space before the current token began
  for (SceneToken token; tokens.Next(token); at = token.end) {
    // Comes before CheckKind, which takes the range as valid.
    Check(token.begin == at && token.end > token.begin && token.end <= text.size());
    Check(tokens.Position() == token.end);
    CheckKind(text, token);
    SceneToken again;
    // A fresh tokenizer has seen nothing before this token, so agreement shows that the result
    // depends on the text and position alone.
    suite::SceneTokenizer restarted(text, token.begin);
    Check(restarted.Next(again) && again.kind == token.kind && again.end == token.end && again.closed == token.closed);
    if (!token.IsSpace()) {
      // In "a  b", spaceFrom is 1 after "a", and the search from there must give "b" at 3.
      Check(suite::NextSceneCode(text, spaceFrom).begin == token.begin);
      spaceFrom = token.end;
    }
  }
  // Next may return false only once the whole text is consumed; for empty input, that is at once.
  Check(at == text.size());
  // Only white space can be left after spaceFrom, so the search must give an empty token at the
  // text's end.
  const SceneToken none = suite::NextSceneCode(text, spaceFrom);
  Check(none.begin == text.size() && none.end == text.size());
  return 0;
}
