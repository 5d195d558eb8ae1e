// A wildcard pattern for labels of windows and web views. "*" stands for any run of characters
// (also none), "?" for any one character, "[abc]", "[a-z]" and "[!a-z]" for one character of
// (or not of) a set, and "\" takes the next character literally. Anything else stands for
// itself, so "main" matches only "main". Characters are bytes: labels are ASCII.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace quivo {

class GlobPattern {
  public:
    static Result<GlobPattern> compile(std::string_view text);

    bool matches(std::string_view label) const;

    // The text the pattern was compiled from.
    const std::string& text() const { return text_; }

  private:
    struct CharacterRange {
        unsigned char first;
        unsigned char last;
    };
    struct Token {
        enum class Kind { literal, any_one, any_run, set };
        Kind kind = Kind::literal;
        unsigned char literal = 0;
        bool negated = false;
        std::vector<CharacterRange> ranges;

        bool matches(unsigned char c) const;
    };

    std::string text_;
    std::vector<Token> tokens_;
};

}  // namespace quivo
