// Feeds arbitrary bytes to the JSON export of `--export-json`, without names and with a small
// game's (`--names`). Beyond the sanitizers' own findings it stops when the text is no valid JSON
// (in UTF-8), or when a link names no object the dump registers.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "marshal/marshal_index.h"
#include "support/small_game.h"
#include "tree/json_export.h"
#include "tree/save_tree.h"

using namespace tessaric;

namespace {

// Aborts instead of using assert, so the check also holds in a build with NDEBUG, and the fuzzer
// sees the failure as a crash.
void Require(bool condition) {
    if (!condition) std::abort();
}

// Checks JSON's grammar with a stack of its own (saves nest deeper than a recursion may go);
// collects each {"@link": n} with the top-level element (the dump) it stands in.
class JsonCheck {
  public:
    explicit JsonCheck(std::string_view text) : text_(text) {}

    // Walks the text once, with `expect` telling what may come next and `open` which brackets wait
    // to be closed. True only when the text ends after a complete value with nothing open, so an
    // empty text fails. The position is not reset, so an object of this class serves for one call.
    bool Valid(std::vector<std::pair<std::size_t, std::int64_t>>& links) {
        enum class Expect { kValue, kAfterValue, kKey };
        std::vector<char> open;  // '[' or '{'
        Expect expect = Expect::kValue;
        std::size_t element = 0;
        for (;;) {
            Space();
            if (at_ == text_.size()) return expect == Expect::kAfterValue && open.empty();
            const char c = text_[at_];
            if (expect == Expect::kAfterValue) {
                if (open.empty()) return false;  // text after the value
                if (c == ',') {
                    ++at_;
                    // A comma with one bracket open separates top-level elements. In
                    // [{"a":1},{"@link":3}] the second comma-separated element is number 1, so its
                    // link is collected as (1, 3).
                    if (open.size() == 1) ++element;
                    expect = open.back() == '{' ? Expect::kKey : Expect::kValue;
                } else if (c == (open.back() == '[' ? ']' : '}')) {
                    ++at_;
                    open.pop_back();
                } else {
                    return false;
                }
                continue;
            }
            // A closing brace is not accepted here, so {"a":1,} fails at the missing key. An empty
            // object never gets this far, as it is closed where it is opened.
            if (expect == Expect::kKey) {
                if (!String()) return false;
                Space();
                if (at_ == text_.size() || text_[at_++] != ':') return false;
                expect = Expect::kValue;
                continue;
            }
            if (c == '[' || c == '{') {
                // {"@link":n} is read whole
                constexpr std::string_view kLink = "{\"@link\":";
                // Matched byte for byte, without spaces, and never pushed onto `open`. Once the
                // prefix matches, anything but a number and a closing brace makes the whole text
                // invalid.
                if (text_.substr(at_, kLink.size()) == kLink) {
                    at_ += kLink.size();
                    const std::size_t digits = at_;
                    if (!Number()) return false;
                    links.emplace_back(element,
                                       std::stoll(std::string(text_.substr(digits, at_ - digits))));
                    if (at_ == text_.size() || text_[at_++] != '}') return false;
                    expect = Expect::kAfterValue;
                    continue;
                }
                open.push_back(c);
                ++at_;
                // A closing bracket may follow its opening one directly, but not a comma, so the
                // empty container is settled here and [1,] is refused.
                Space();
                if (at_ < text_.size() && text_[at_] == (c == '[' ? ']' : '}')) {
                    ++at_;
                    open.pop_back();
                    expect = Expect::kAfterValue;
                } else {
                    expect = c == '[' ? Expect::kValue : Expect::kKey;
                }
                continue;
            }
            // Word leaves the position alone when it does not match, so each alternative starts at
            // the same character. Number may move on before it fails and therefore stands last.
            if (!(c == '"' ? String()
                           : Word("null") || Word("true") || Word("false") || Number())) {
                return false;
            }
            expect = Expect::kAfterValue;
        }
    }

  private:
    void Space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\t' || text_[at_] == '\r')) {
            ++at_;
        }
    }
    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    bool Digits() {
        const std::size_t from = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ > from;
    }
    // A leading zero ends the whole part: of 01 only the 0 is taken, and the 1 left over is
    // refused as no comma or bracket. A point or an exponent must be followed by a digit, so 1.
    // and 1e+ fail.
    bool Number() {
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        if (at_ < text_.size() && text_[at_] == '0') {
            ++at_;
        } else if (!Digits()) {
            return false;
        }
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (!Digits()) return false;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (!Digits()) return false;
        }
        return true;
    }
    bool String() {
        if (at_ >= text_.size() || text_[at_] != '"') return false;
        for (++at_; at_ < text_.size(); ++at_) {
            // Taken as unsigned so that bytes from 0x80 up are not mistaken for control
            // characters. They pass here unexamined, since CheckExport has already tested the
            // whole text as UTF-8.
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) return false;
            if (c != '\\') continue;
            if (++at_ >= text_.size()) return false;
            const char escape = text_[at_];
            // Exactly four hexadecimal digits must follow; whether two such escapes form a proper
            // surrogate pair is not looked at.
            if (escape == 'u') {
                for (int digit = 0; digit < 4; ++digit) {
                    if (++at_ >= text_.size() ||
                        !std::isxdigit(static_cast<unsigned char>(text_[at_]))) {
                        return false;
                    }
                }
            } else if (std::string_view("\"\\/bfnrt").find(escape) == std::string_view::npos) {
                return false;
            }
        }
        return false;
    }

    // A view, so the text must outlive the check.
    std::string_view text_;
    std::size_t at_ = 0;
};

// Gathers the export in one string and tests it in order: UTF-8, then grammar, then the links,
// which can be relied on only once the grammar holds.
void CheckExport(const MarshalIndex& index, const GameNames* names) {
    std::string json;
    Require(WriteSaveJson(
        index,
        [&json](std::string_view text) {
            json += text;
            return true;
        },
        names));
    Require(IsUtf8(AsBytes(json)));
    std::vector<std::pair<std::size_t, std::int64_t>> links;
    Require(JsonCheck(json).Valid(links));
    for (const auto& [dump, number] : links) {
        // Must come before the element is used as an index into the dumps. The numbers count from
        // 0 within their own dump: with four registered objects 3 passes and 4 stops the run.
        Require(dump < index.Dumps().size());
        // Number accepts a minus sign, so the sign is tested before the cast to unsigned.
        Require(number >= 0 &&
                static_cast<std::uint64_t>(number) < index.Objects(index.Dumps()[dump]).size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first call and shared by the later ones, which saves the work for each input.
    static const GameNames kGame = test::SmallGame();
    const SaveImage bytes(data, data + size);
    const std::optional<MarshalIndex> index = IndexMarshalStructure(bytes).index;
    // Bytes that give no index are an ordinary outcome here, not a finding.
    if (!index) return 0;
    CheckExport(*index, nullptr);
    CheckExport(*index, &kGame);
    return 0;
}
