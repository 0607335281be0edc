// keyvane: which spans of a scene's text are #declare statements.
//
// The scene scanner makes one variable of every declaration found here, and
// the series writer replaces exactly these spans, so a statement the scanner
// took is the text the writer rewrites and nothing else is touched.
//
// The rule, per line (a line ends at "\n", "\r\n" or a lone "\r"):
//  - A line holds declarations only when its first word, after blanks
//    (spaces and tabs) and compared without case, is "#declare", followed by
//    blanks, a POV-Ray identifier (a letter or '_', then letters, digits and
//    '_') with the subscripts of an array element if any ("A[1]", "G[I][J]",
//    which belong to the name), blanks and '='. Every other line holds none:
//    "#if (B) #declare R = 2; #end" and "// #declare X = 1" are copied as
//    they stand.
//  - A value starts after the '=' and its blanks and ends at its statement
//    end: the first ';' outside (), [], {}, string literals and comments,
//    which belongs to the value. A value without such a ';' ends before a
//    further "#declare" word outside those, or else at the end of the line
//    (a block such as "texture { ... }"); such a value is taken only when
//    its braces '{' and '}' together are an even count.
//  - After a statement, blanks and "/* */" comments and then a further
//    "#declare NAME =" start the line's next declaration; anything else ends
//    the line's declarations and stays as it is.
//  - A line whose only declaration is followed by nothing but blanks and
//    comments is a whole-line declaration: its value runs to the end of
//    the line (that comment included, trailing blanks trimmed) and the writer
//    replaces the whole line with its line end. Any other declaration is
//    replaced from its "#declare" to its statement end; the text around it
//    is copied byte for byte.
#pragma once

#include <cstddef>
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
  bool wholeLine = false;  // the span is the whole line, its line end included
};

// Every declaration of `scene`, in text order. Never fails; a text without
// declarations gives none.
std::vector<DeclarationSpan> FindDeclarations(std::string_view scene);

}  // namespace keyvane
