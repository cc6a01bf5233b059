/*
 * Wraps the md4c HTML renderer as a benchmark Engine. prepare keeps a copy of the UTF-8 input, and
 * each convert renders it again into a fresh string and returns the HTML's length in bytes.
 */
#include <md4c-html.h>

#include <stdexcept>

#include "engine.h"

namespace quippa::bench {
namespace {

class Md4cEngine final : public Engine {
public:
    std::string name() const override { return "md4c"; }
    void prepare(std::string_view utf8) override { input_ = utf8; }

    std::size_t convert() override {
        std::string html;
        // Reserves room for output up to a quarter longer than the input: for 4000 input bytes,
        // 5000.
        html.reserve(input_.size() + input_.size() / 4);
        // md4c hands the HTML to append in pieces and passes the string back as the user pointer;
        // any nonzero status becomes an exception.
        const int status = md_html(input_.data(), static_cast<MD_SIZE>(input_.size()), &append,
                                   &html, kParserFlags, 0);
        if (status != 0) throw std::runtime_error("md4c failed");
        return html.size();
    }

private:
    static void append(const MD_CHAR* text, MD_SIZE size, void* html) {
        static_cast<std::string*>(html)->append(text, size);
    }

    static constexpr unsigned kParserFlags =
        MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_PERMISSIVEAUTOLINKS;
    std::string input_;
};

}  // namespace

std::unique_ptr<Engine> makeMd4cEngine() {
    return std::make_unique<Md4cEngine>();
}

}  // namespace quippa::bench
