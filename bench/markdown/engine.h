#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quippa::bench {

// One Markdown-to-HTML converter under test. `prepare` turns the UTF-8 input into the form
// the converter takes (outside the timed part); `convert` converts the prepared input and
// returns the size of the HTML, so that the work cannot be optimised away.
class Engine {
public:
    virtual ~Engine() = default;
    virtual std::string name() const = 0;
    virtual void prepare(std::string_view utf8) = 0;
    virtual std::size_t convert() = 0;
};

// Ours with the chat view's extensions, through the UTF-8 or the UTF-16 entry.
std::unique_ptr<Engine> makeOurEngine();
std::unique_ptr<Engine> makeOurUtf16Engine();
// cmark-gfm with its table, strikethrough and autolink extensions; raw HTML passes through,
// as it does in ours.
std::unique_ptr<Engine> makeCmarkGfmEngine();
// md4c's HTML renderer with tables, strikethrough and URL, www and e-mail autolinks.
std::unique_ptr<Engine> makeMd4cEngine();

}  // namespace quippa::bench
