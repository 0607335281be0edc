// keyvane: which spans of a scene's text are #declare statements.
//
// The scene scanner makes one variable of every declaration found here, and
// the series writer replaces exactly these spans, so a statement the scanner
// took is the text the writer rewrites and nothing else is touched.
//
// The rule, on the scene's tokens as POV-Ray reads them (suite/scene_tokens.h:
// comments nest, strings run across line ends; a line ends at "\n", "\r\n"
// or a lone "\r"):
//  - A line holds declarations only when its first token, after blanks and
//    compared without case, is "#declare", followed by blanks (spaces and
//    tabs), a POV-Ray identifier (a letter or '_', then letters, digits and
//    '_') with the subscripts of an array element if any ("A[1]", "G[I][J]",
//    which belong to the name), blanks and '=', all on that line. Every
//    other line holds none: "#if (B) #declare R = 2; #end", "// #declare X =
//    1" and a line inside a comment or string are copied as they stand.
//  - A value starts after the '=' and its blanks and ends at its statement
//    end: the first ';' outside (), [], {}, strings and comments, which
//    belongs to the value. A value without such a ';' ends before a further
//    "#declare" word outside those, or else at the end of the line on which
//    its brackets, strings and comments are closed: a block such as
//    "texture {" ... "}" on later lines is one value, line ends and all. A
//    line that holds nothing but blanks and comments after the '=' does not
//    end the value either: it starts with its first token on a later line
//    ("#declare R =" and "box { ... }" on the next lines give "box { ... }";
//    the comments and line ends between are left out of the value and of a
//    rewritten declaration).
//  - A value that would run on over a line end is read on its first line
//    alone instead (as if that line were the whole text) when the text ends
//    before its brackets close or before the value starts, when it leaves a
//    string or comment open, or
//    when one of the lines it runs over starts with "#declare" (that line is
//    a declaration of its own). A value read on one line, without its ';',
//    is taken only when its braces '{' and '}' together are an even count.
//  - After a statement, blanks and "/* */" comments and then a further
//    "#declare NAME =" on the same line start the line's next declaration;
//    anything else ends the line's declarations and stays as it is.
//  - A declaration that is the first of its line and is followed by nothing
//    but blanks and comments up to the end of the line its statement ends
//    on is a whole-line declaration: its value runs to the end of that line
//    (that comment included, trailing blanks trimmed) and the writer
//    replaces all its lines, from the first line's start to the last line's
//    line end. Any other declaration is replaced from its "#declare" to its
//    statement end; the text around it is copied byte for byte.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace keyvane {

// One #declare statement of a scene text. The views point into the text
// that was searched and live as long as it does.
struct DeclarationSpan {
  std::string_view name;   // the identifier and its subscripts, case kept
  std::string_view value;  // as the rule above cuts it, never empty of its ';'
  std::size_t begin = 0;   // the span the writer replaces: [begin, end) of the text
  std::size_t end = 0;
  bool wholeLine = false;  // the span is whole lines, the last one's line end included
};

// Every declaration of `scene`, in text order. Never fails; a text without
// declarations gives none.
std::vector<DeclarationSpan> FindDeclarations(std::string_view scene);

// Calls `each` with every declaration FindDeclarations(scene) returns, in
// the same order, keeping none of them: a scene of many declarations costs
// no list of them. The spans view `scene`, valid while it is.
void VisitDeclarations(std::string_view scene, const std::function<void(const DeclarationSpan&)>& each);

// Returns at least the number of declarations of `scene`, cheaply: how many
// times "#declare" (in any case) stands in it, in comments and strings too.
std::size_t DeclarationBound(std::string_view scene);

}  // namespace keyvane
