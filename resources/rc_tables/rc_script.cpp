/*
 * Reads a resource script in two passes: Tokenize cuts the text into tokens that remember their
 * line, and Parser walks them by recursive descent, with one method per construct and one token of
 * lookahead. The parser's methods return false as soon as something does not fit, and the message
 * left in error goes up unchanged through their callers. Styles and ids are kept as text, while
 * positions, sizes and font numbers become integers.
 */
#include "resources/rc_tables/rc_script.h"

#include <cctype>
#include <charconv>

namespace rc {

namespace {

enum class Kind { Word, Number, String, Comma, Bar, End };

// For a String, text holds the contents without the outer quotes and with doubled quotes already
// reduced to one.
struct Token {
    Kind kind;
    std::string text;
    int line;
};

// The cast is needed because isalnum is undefined for negative char values.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Appends the tokens of text and closes the list with an End token, which the parser relies on to
// stop. On failure the tokens gathered so far stay in the list.
bool Tokenize(std::string_view text, std::vector<Token>& tokens, std::string& error) {
    int line = 1;
    std::size_t i = 0;
    bool lineStart = true;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // White space leaves lineStart set, so an indented # still opens a directive. A # after
        // other text on its line is refused as unexpected.
        const bool preprocessor = lineStart && c == '#';
        lineStart = false;
        // The skip stops in front of the newline, so the branch above still counts the line.
        if (preprocessor || text.substr(i, 2) == "//") {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (c == '"') {
            // A quote inside a text is written twice.
            std::string value;
            ++i;
            for (;;) {
                // A text may not run over a line end, so a missing quote is reported on its own
                // line.
                if (i >= text.size() || text[i] == '\n') {
                    error = "line " + std::to_string(line) + ": unterminated text";
                    return false;
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        value += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == '\\') {
                    error = "line " + std::to_string(line) + ": escapes are not supported";
                    return false;
                }
                value += text[i++];
            }
            tokens.push_back({Kind::String, value, line});
        } else if (c == ',') {
            tokens.push_back({Kind::Comma, ",", line});
            ++i;
        } else if (c == '|') {
            tokens.push_back({Kind::Bar, "|", line});
            // A minus sign always starts a number, and letters are taken along: -1 and 0x10 are
            // one token each. Whether the token is a valid decimal is decided later, in Integer.
            ++i;
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t start = i++;
            while (i < text.size() && IsWordChar(text[i])) ++i;
            tokens.push_back({Kind::Number, std::string(text.substr(start, i - start)), line});
        } else if (IsWordChar(c)) {
            std::size_t start = i;
            while (i < text.size() && IsWordChar(text[i])) ++i;
            tokens.push_back({Kind::Word, std::string(text.substr(start, i - start)), line});
        } else {
            error = "line " + std::to_string(line) + ": unexpected '" + std::string(1, c) + "'";
            return false;
        }
    }
    tokens.push_back({Kind::End, "", line});
    return true;
}

// Holds a position in the token list that only moves forward, except for one step back in Integer.
// Methods that read a construct leave the position just behind it when they succeed.
class Parser {
public:
    // error is kept by reference, so the caller's string must outlive the parser.
    Parser(std::vector<Token> tokens, std::string& error)
        : tokens_(std::move(tokens)), error_(error) {}

    // Reads resources until the End token. Those finished before a failure are already in out,
    // which is why ParseScript passes a local Script.
    bool Parse(Script& out) {
        std::string language;
        while (Peek().kind != Kind::End) {
            // Tested before the name, since LANGUAGE would otherwise be taken as one. The language
            // holds for the resources after it until the next such line; before the first it is
            // empty.
            if (PeekWord("LANGUAGE")) {
                Next();
                std::string primary, sub;
                if (!Word(primary) || !Comma() || !Word(sub)) return false;
                language = primary + ", " + sub;
                continue;
            }
            std::string name;
            if (!Word(name)) return false;
            if (PeekWord("MENU")) {
                Next();
                Menu menu{name, language, {}};
                if (!MenuBody(menu.items)) return false;
                out.menus.push_back(std::move(menu));
            } else if (PeekWord("ICON")) {
                Next();
                Icon icon{name, language, {}};
                if (!String(icon.file)) return false;
                out.icons.push_back(std::move(icon));
            } else if (PeekWord("DIALOGEX")) {
                Next();
                Dialog dialog;
                dialog.name = name;
                dialog.language = language;
                if (!DialogBody(dialog)) return false;
                out.dialogs.push_back(std::move(dialog));
            } else {
                return Fail("a MENU, ICON or DIALOGEX");
            }
        }
        return true;
    }

private:
    const Token& Peek() const { return tokens_[at_]; }
    // Stays on the last token instead of passing it, so Peek has a token to return even at the
    // end.
    const Token& Next() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }
    // The kind is compared too, so a quoted "END" does not close a block.
    bool PeekWord(const char* word) const {
        return Peek().kind == Kind::Word && Peek().text == word;
    }

    // Describes the token at the current position, so it must be called before that token is
    // consumed. Returning false lets callers write return Fail(...).
    bool Fail(const std::string& wanted) {
        error_ = "line " + std::to_string(Peek().line) + ": expected " + wanted + ", found '" +
                 Peek().text + "'";
        return false;
    }
    // Consumes the token only when its kind matches; otherwise out keeps its value and the
    // position stays for the message.
    bool Expect(Kind kind, const char* wanted, std::string& out) {
        if (Peek().kind != kind) return Fail(wanted);
        out = Next().text;
        return true;
    }
    bool Word(std::string& out) { return Expect(Kind::Word, "a name", out); }
    bool String(std::string& out) { return Expect(Kind::String, "a quoted text", out); }
    bool Keyword(const char* word) {
        if (!PeekWord(word)) return Fail(word);
        Next();
        return true;
    }
    bool Comma() {
        std::string ignored;
        return Expect(Kind::Comma, "','", ignored);
    }
    bool Integer(int& out) {
        std::string text;
        if (!Expect(Kind::Number, "a number", text)) return false;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        // from_chars stops at the first character it cannot use, so 0x10 would pass as 0 without
        // the comparison with the end.
        if (ec != std::errc{} || end != text.data() + text.size()) {
            // Expect has already moved past the number; stepping back makes the message name it
            // and its line.
            --at_;
            return Fail("a decimal number");
        }
        return true;
    }
    // Names and numbers joined by |.
    bool Expression(std::string& out) {
        out.clear();
        for (;;) {
            // BEGIN and END are words to the tokenizer. Refusing them here reports a missing value
            // at once instead of swallowing the block's delimiter.
            const bool keyword = PeekWord("BEGIN") || PeekWord("END");
            if ((Peek().kind != Kind::Word && Peek().kind != Kind::Number) || keyword) {
                return Fail("a name or a number");
            }
            // The parts are joined with uniform spacing, whatever the script had: A|B becomes "A |
            // B".
            out += Next().text;
            if (Peek().kind != Kind::Bar) return true;
            Next();
            out += " | ";
        }
    }
    bool Rectangle(int& x, int& y, int& cx, int& cy) {
        return Integer(x) && Comma() && Integer(y) && Comma() && Integer(cx) && Comma() &&
               Integer(cy);
    }

    // Reads from BEGIN to the matching END, calling itself for the items of a POPUP, so each level
    // consumes its own END. An empty block is accepted.
    bool MenuBody(std::vector<MenuItem>& items) {
        if (!Keyword("BEGIN")) return false;
        while (!PeekWord("END")) {
            MenuItem item;
            if (PeekWord("POPUP")) {
                Next();
                item.popup = true;
                if (!String(item.text) || !MenuBody(item.items)) return false;
            } else if (PeekWord("MENUITEM")) {
                Next();
                if (PeekWord("SEPARATOR")) {
                    Next();
                    item.separator = true;
                } else if (!String(item.text) || !Comma() || !Expression(item.id)) {
                    return false;
                }
            } else {
                // The End token lands here as well, so a block that is never closed ends in an
                // error and not in an endless loop.
                return Fail("POPUP, MENUITEM or END");
            }
            items.push_back(std::move(item));
        }
        Next();
        return true;
    }

    bool DialogBody(Dialog& dialog) {
        if (!Rectangle(dialog.x, dialog.y, dialog.cx, dialog.cy)) return false;
        // The lines before BEGIN may come in any order or be left out; a repeated one replaces the
        // earlier value.
        while (!PeekWord("BEGIN")) {
            if (PeekWord("STYLE")) {
                Next();
                if (!Expression(dialog.style)) return false;
            } else if (PeekWord("EXSTYLE")) {
                Next();
                if (!Expression(dialog.exStyle)) return false;
            } else if (PeekWord("CAPTION")) {
                Next();
                if (!String(dialog.caption)) return false;
            } else if (PeekWord("FONT")) {
                Next();
                if (!Integer(dialog.pointSize) || !Comma() || !String(dialog.fontName) ||
                    !Comma() || !Integer(dialog.weight) || !Comma() || !Integer(dialog.italic) ||
                    !Comma() || !Integer(dialog.charset)) {
                    return false;
                }
            } else {
                return Fail("STYLE, EXSTYLE, CAPTION, FONT or BEGIN");
            }
        }
        Next();
        while (!PeekWord("END")) {
            Control control;
            // The order of the calls is the order of the fields in the script: text, id, class,
            // style, rectangle. The || chain stops at the first mismatch, so the message names
            // that token.
            if (!Keyword("CONTROL") || !String(control.text) || !Comma() ||
                !Expression(control.id) || !Comma() || !String(control.className) || !Comma() ||
                !Expression(control.style) || !Comma() ||
                !Rectangle(control.x, control.y, control.cx, control.cy)) {
                return false;
            }
            dialog.controls.push_back(std::move(control));
        }
        Next();
        return true;
    }

    std::vector<Token> tokens_;
    // Index of the token Peek returns; it stays below tokens_.size() because Next does not pass
    // the last one.
    std::size_t at_ = 0;
    std::string& error_;
};

}  // namespace

bool ParseScript(std::string_view text, Script& out, std::string& error) {
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens, error)) return false;
    // Filled apart from out, so a script that fails halfway leaves the caller's value as it was.
    Script script;
    if (!Parser(std::move(tokens), error).Parse(script)) return false;
    out = std::move(script);
    return true;
}

}  // namespace rc
