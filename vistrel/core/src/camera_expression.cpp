// Constant camera expressions: a small recursive descent over the scene's
// tokens (suite/scene_tokens.h), and the declarations before the camera.

#include "vistrel/camera_expression.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <system_error>

#include <suite/scene_tokens.h>

namespace vistrel {

namespace {

using suite::SceneToken;
using suite::SceneTokenKind;

// Deeper nesting than any scene writes; it keeps a hostile text from
// exhausting the stack.
constexpr int kMaxDepth = 200;

// A float or a vector. A float keeps its value in all three components, so
// promoting it to a vector changes nothing.
struct Value {
  bool vector = false;
  CameraVector v;
};

// Each name declared before the camera: its value, or nothing when it was
// declared to something else or where its value cannot be known.
using Declarations = std::map<std::string, std::optional<Value>, std::less<>>;

Value Combine(const Value& a, const Value& b, char op) {
  const auto apply = [op](double l, double r) {
    switch (op) {
      case '+':
        return l + r;
      case '-':
        return l - r;
      case '*':
        return l * r;
      default:
        return l / r;
    }
  };
  return {a.vector || b.vector, {apply(a.v.x, b.v.x), apply(a.v.y, b.v.y), apply(a.v.z, b.v.z)}};
}

class Parser {
 public:
  Parser(std::string_view text, std::size_t at, const Declarations& names) : text_(text), at_(at), names_(names) {}

  // Sums of terms.
  std::optional<Value> Expression() {
    if (++depth_ > kMaxDepth) return Fail("the expression nests too deeply");
    std::optional<Value> value = Chain(&Parser::Term, '+', '-');
    --depth_;
    return value;
  }

  std::size_t End() const { return end_; }
  // One past the token at which reading failed.
  std::size_t FailEnd() const { return failEnd_; }
  const std::string& Reason() const { return reason_; }

 private:
  SceneToken Peek() const { return suite::NextSceneCode(text_, at_); }
  std::string_view TextOf(const SceneToken& token) const { return text_.substr(token.begin, token.end - token.begin); }
  bool PeekIs(char c) const {
    const SceneToken token = Peek();
    return token.kind != SceneTokenKind::String && token.end == token.begin + 1 && text_[token.begin] == c;
  }
  char Take() {
    const SceneToken token = Peek();
    at_ = end_ = token.end;
    return text_[token.begin];
  }
  // Fails at the next token, or at `at` when given (the token that was
  // taken and found wrong).
  std::nullopt_t Fail(std::string reason, std::size_t at = 0) {
    if (reason_.empty()) {
      reason_ = std::move(reason);
      failEnd_ = at != 0 ? at : std::max(end_, Peek().end);
    }
    return std::nullopt;
  }
  std::nullopt_t Unexpected(const SceneToken& token) {
    if (token.begin == text_.size()) return Fail("the scene ends inside the camera's expression");
    std::string word(TextOf(token));
    if (token.kind == SceneTokenKind::Identifier) {
      return Fail(word + " is no number, vector or name #declared earlier in the scene", token.end);
    }
    return Fail(word + " has no place in a constant expression vistrel reads", token.end);
  }

  // Operands joined left to right by either of two operators.
  std::optional<Value> Chain(std::optional<Value> (Parser::*operand)(), char first, char second) {
    std::optional<Value> value = (this->*operand)();
    while (value && (PeekIs(first) || PeekIs(second))) {
      const char op = Take();
      const std::optional<Value> right = (this->*operand)();
      if (!right) return std::nullopt;
      value = Combine(*value, *right, op);
    }
    return value;
  }

  // Products of signed factors.
  std::optional<Value> Term() { return Chain(&Parser::Unary, '*', '/'); }

  std::optional<Value> Unary() {
    if (PeekIs('-') || PeekIs('+')) {
      if (++depth_ > kMaxDepth) return Fail("the expression nests too deeply");
      const char op = Take();
      std::optional<Value> value = Unary();
      --depth_;
      if (value && op == '-') value = Combine(Value{false, {0, 0, 0}}, *value, '-');
      return value;
    }
    return Primary();
  }

  std::optional<Value> Primary() {
    const SceneToken token = Peek();
    const std::string_view word = TextOf(token);
    if (token.kind == SceneTokenKind::Number) {
      double number = 0;
      const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
      if (error != std::errc() || end != word.data() + word.size()) return Unexpected(token);
      Take();
      return Value{false, {number, number, number}};
    }
    if (token.kind == SceneTokenKind::Identifier) {
      // A name followed by '(' is a function or macro call, '.' a component.
      Take();
      const SceneToken next = Peek();
      const bool call = next.begin < text_.size() && (text_[next.begin] == '(' || text_[next.begin] == '.');
      if (!call) {
        if (word == "x") return Value{true, {1, 0, 0}};
        if (word == "y") return Value{true, {0, 1, 0}};
        if (word == "z") return Value{true, {0, 0, 1}};
        if (const auto found = names_.find(word); found != names_.end() && found->second) return found->second;
      }
      return Unexpected(token);
    }
    if (token.kind == SceneTokenKind::OpenBracket && text_[token.begin] == '(') {
      if (++depth_ > kMaxDepth) return Fail("the expression nests too deeply");
      Take();
      std::optional<Value> value = Expression();
      if (!value) return std::nullopt;
      if (!PeekIs(')')) return Unexpected(Peek());
      Take();
      --depth_;
      return value;
    }
    if (PeekIs('<')) {
      Take();
      Value vector{true, {}};
      double* components[] = {&vector.v.x, &vector.v.y, &vector.v.z};
      for (int i = 0; i < 3; ++i) {
        if (i > 0) {
          if (!PeekIs(',')) return Fail("a vector vistrel reads has three components: " + VectorText(token));
          Take();
        }
        const std::optional<Value> component = Expression();
        if (!component) return std::nullopt;
        if (component->vector) return Fail("a vector's component is a vector: " + VectorText(token));
        *components[i] = component->v.x;
      }
      if (!PeekIs('>')) return Fail("a vector vistrel reads has three components: " + VectorText(token));
      Take();
      return vector;
    }
    return Unexpected(token);
  }

  // The vector text from its '<' to its '>' (or to the end of its line).
  std::string VectorText(const SceneToken& open) const {
    const std::size_t close = text_.find('>', open.begin);
    const std::size_t line = text_.find_first_of("\r\n", open.begin);
    const std::size_t end = std::min(close == std::string_view::npos ? text_.size() : close + 1, line);
    return std::string(text_.substr(open.begin, end - open.begin));
  }

  std::string_view text_;
  std::size_t at_;
  std::size_t end_ = 0;
  std::size_t failEnd_ = 0;
  const Declarations& names_;
  std::string reason_;
  int depth_ = 0;
};

// True when the token after an expression would make it part of a larger
// one vistrel does not read: a component (".x"), a comparison, a condition.
bool ContinuesExpression(std::string_view text, std::size_t end) {
  const SceneToken next = suite::NextSceneCode(text, end);
  if (next.begin == text.size() || next.kind != SceneTokenKind::Other) return false;
  return std::string_view(".?<>=&|!").find(text[next.begin]) != std::string_view::npos;
}

bool IsBlockStart(std::string_view directive) {
  for (std::string_view block : {"#macro", "#while", "#for", "#if", "#ifdef", "#ifndef", "#switch"}) {
    if (directive == block) return true;
  }
  return false;
}

// The names declared before `end`, each with the value of its last
// declaration there.
Declarations DeclarationsBefore(std::string_view text, std::size_t end) {
  Declarations names;
  int depth = 0;
  suite::SceneTokenizer tokens(text);
  for (SceneToken token; tokens.Next(token) && token.begin < end;) {
    if (token.kind != SceneTokenKind::Directive) continue;
    const std::string_view directive = tokens.TextOf(token);
    if (IsBlockStart(directive)) {
      ++depth;
    } else if (directive == "#end") {
      if (depth > 0) --depth;
    } else if (directive == "#declare" || directive == "#local" || directive == "#undef") {
      const SceneToken name = suite::NextSceneCode(text, token.end);
      if (name.kind != SceneTokenKind::Identifier || name.end > end) continue;
      const std::string key(text.substr(name.begin, name.end - name.begin));
      if (directive == "#undef") {
        names.erase(key);
        continue;
      }
      const SceneToken equals = suite::NextSceneCode(text, name.end);
      // At the text's end there is no '=' to read.
      if (equals.kind != SceneTokenKind::Other || equals.begin >= text.size() || text[equals.begin] != '=') {
        names[key] = std::nullopt;  // an array element or something else
        continue;
      }
      std::optional<Value> value;
      if (depth == 0) {
        Parser parser(text, equals.end, names);
        value = parser.Expression();
        if (value && (parser.End() > end || ContinuesExpression(text, parser.End()))) value.reset();
      }
      names[key] = value;
    }
  }
  return names;
}

}  // namespace

namespace {

std::optional<ExpressionValue> Evaluate(std::string_view text, std::size_t at, std::string& reason,
                                        std::size_t& failEnd) {
  const Declarations names = DeclarationsBefore(text, at);
  Parser parser(text, at, names);
  const std::optional<Value> value = parser.Expression();
  if (!value) {
    reason = parser.Reason();
    failEnd = parser.FailEnd();
    return std::nullopt;
  }
  if (ContinuesExpression(text, parser.End())) {
    const SceneToken next = suite::NextSceneCode(text, parser.End());
    reason = std::string(text.substr(next.begin, 1)) + " has no place in a constant expression vistrel reads";
    failEnd = next.end;
    return std::nullopt;
  }
  return ExpressionValue{value->v, parser.End()};
}

}  // namespace

std::optional<ExpressionValue> EvaluateVectorExpression(std::string_view text, std::size_t at, std::string& reason) {
  std::size_t failEnd = 0;
  return Evaluate(text, at, reason, failEnd);
}

std::optional<CameraExpression> FindCameraExpression(std::string_view text, std::string_view keyword) {
  const std::optional<std::size_t> at = FindKeyword(text, keyword);
  if (!at) return std::nullopt;
  CameraExpression found;
  const std::size_t after = *at + keyword.size();
  std::size_t failEnd = 0;
  if (const std::optional<ExpressionValue> value = Evaluate(text, after, found.reason, failEnd)) {
    const std::size_t open = suite::NextSceneCode(text, after).begin;
    found.span = {*at, open, value->end};
    found.value = value->value;
    const std::string_view written = text.substr(open, value->end - open);
    found.startText =
        written.front() == '<' && ReadPlainVector(written) ? LowercaseText(written) : PlainVectorText(value->value);
    return found;
  }
  if (const std::optional<VectorSpan> span = FindVectorSpan(text, keyword)) {
    found.span = *span;
    found.startText = LowercaseText(text.substr(span->open, span->end - span->open));
    // Quoted up to where reading stopped when that lies past the vector
    // (`<1,1,-1> * Unit`); the vector alone otherwise.
    found.quoted = std::string(text.substr(span->open, std::max(span->end, failEnd) - span->open));
    // A vector followed by an operator is part of an expression that cannot
    // be read: its start is no plain vector, and so it is never moved.
    if (failEnd > span->end) found.startText = LowercaseText(found.quoted);
  } else {
    found.span = {*at, *at + 1, *at + 1};
  }
  return found;
}

std::string PlainVectorText(const CameraVector& value) {
  return "<" + ShortestFixedText(value.x) + "," + ShortestFixedText(value.y) + "," + ShortestFixedText(value.z) + ">";
}

}  // namespace vistrel
