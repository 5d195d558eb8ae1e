#include "core/base/glob_pattern.h"

namespace quivo {

bool GlobPattern::Token::matches(unsigned char c) const {
    switch (kind) {
        case Kind::literal:
            return c == literal;
        case Kind::any_one:
        case Kind::any_run:
            return true;
        case Kind::set:
            break;
    }
    // Ranges include both ends. Comparing with negated flips the outcome: [!a-c] refuses b and
    // accepts d.
    bool in_set = false;
    for (const auto& range : ranges) {
        in_set = in_set || (c >= range.first && c <= range.last);
    }
    return in_set != negated;
}

Result<GlobPattern> GlobPattern::compile(std::string_view text) {
    const auto fail = [&](std::string_view why) {
        return Error::message("invalid pattern \"" + std::string(text) + "\": " + std::string(why));
    };
    GlobPattern pattern;
    pattern.text_ = std::string(text);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };

    for (std::size_t i = 0; i < text.size(); ++i) {
        Token token;
        switch (text[i]) {
            case '*':
                // Consecutive stars mean the same as one.
                if (!pattern.tokens_.empty() &&
                    pattern.tokens_.back().kind == Token::Kind::any_run) {
                    continue;
                }
                token.kind = Token::Kind::any_run;
                break;
            case '?':
                token.kind = Token::Kind::any_one;
                break;
            case '\\':
                if (++i == text.size()) {
                    return fail("\"\\\" at the end escapes nothing");
                }
                token.literal = byte(i);
                break;
            case '[': {
                token.kind = Token::Kind::set;
                std::size_t j = i + 1;
                if (j < text.size() && text[j] == '!') {
                    token.negated = true;
                    ++j;
                }
                // A "]" right after the opening is a member, not the end.
                bool first = true;
                while (j < text.size() && (text[j] != ']' || first)) {
                    first = false;
                    unsigned char low = byte(j);
                    if (low == '\\') {
                        if (++j == text.size()) {
                            break;
                        }
                        low = byte(j);
                    }
                    unsigned char high = low;
                    if (j + 2 < text.size() && text[j + 1] == '-' && text[j + 2] != ']') {
                        j += 2;
                        high = byte(j);
                        if (high == '\\') {
                            if (++j == text.size()) {
                                break;
                            }
                            high = byte(j);
                        }
                        if (high < low) {
                            return fail("character range runs backwards");
                        }
                    }
                    token.ranges.push_back({low, high});
                    ++j;
                }
                if (j >= text.size()) {
                    return fail("\"[\" without a closing \"]\"");
                }
                i = j;
                break;
            }
            default:
                token.literal = byte(i);
                break;
        }
        pattern.tokens_.push_back(std::move(token));
    }
    return pattern;
}

bool GlobPattern::matches(std::string_view label) const {
    // Greedy matching that returns to the latest "*" on a mismatch: with a single point to
    // return to the work stays proportional to pattern length times label length.
    std::size_t t = 0;
    std::size_t c = 0;
    // The token count serves as "no star met yet", since no token has that index.
    std::size_t star_token = tokens_.size();
    std::size_t star_char = 0;
    while (c < label.size()) {
        const auto ch = static_cast<unsigned char>(label[c]);
        // Stars must be tested first: Token::matches accepts any byte for them, which would use up
        // exactly one.
        if (t < tokens_.size() && tokens_[t].kind == Token::Kind::any_run) {
            star_token = t++;
            star_char = c;
        } else if (t < tokens_.size() && tokens_[t].matches(ch)) {
            ++t;
            ++c;
        } else if (star_token != tokens_.size()) {
            // The latest star takes one more byte and the tokens after it start over. With a*bc on
            // abbc, the star first takes nothing, c fails against the second b, then the star
            // takes the first b and the rest fits.
            t = star_token + 1;
            c = ++star_char;
        } else {
            return false;
        }
    }
    // With the label used up, trailing stars match nothing, so main* accepts main. Any other token
    // left over means no match, and an empty pattern accepts only an empty label.
    while (t < tokens_.size() && tokens_[t].kind == Token::Kind::any_run) {
        ++t;
    }
    return t == tokens_.size();
}

}  // namespace quivo
