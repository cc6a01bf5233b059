/*
 * Two benchmark engines run the same Markdown converter with the chat extensions. One keeps the
 * input as UTF-8; the other converts it to UTF-16 once, in prepare. Each convert then times only
 * the conversion from that encoding and returns the length of the HTML.
 */
#include <unicode/ustring.h>

#include <stdexcept>

#include "engine.h"
#include "markdown/markdown.h"

namespace quippa::bench {
namespace {

using markdown::Markdown;

class OurEngine final : public Engine {
public:
    std::string name() const override { return "ours (UTF-8 entry)"; }
    void prepare(std::string_view utf8) override { input_ = utf8; }
    std::size_t convert() override {
        const std::string_view input = input_;
        return Markdown::HTMLStringWithMarkdown(input, markdown::ChatExtensions).size();
    }

private:
    std::string input_;
};

std::u16string utf16FromUtf8(std::string_view utf8) {
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The first call has no buffer and only measures the UTF-16 length; the second fills a string
    // of that size. Invalid UTF-8 becomes U+FFFD rather than an error.
    u_strFromUTF8WithSub(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()),
                         0xFFFD, nullptr, &status);
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    // The sizing call leaves a buffer-overflow error in status. ICU functions return at once on a
    // failing status, so it must be reset.
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(text.data(), length, &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) throw std::runtime_error("cannot convert the input to UTF-16");
    return text;
}

class OurUtf16Engine final : public Engine {
public:
    std::string name() const override { return "ours (UTF-16 entry)"; }
    void prepare(std::string_view utf8) override { input_ = utf16FromUtf8(utf8); }
    std::size_t convert() override {
        const std::u16string_view input = input_;
        return Markdown::HTMLStringWithMarkdown(input, markdown::ChatExtensions).size();
    }

private:
    std::u16string input_;
};

}  // namespace

std::unique_ptr<Engine> makeOurEngine() {
    return std::make_unique<OurEngine>();
}
std::unique_ptr<Engine> makeOurUtf16Engine() {
    return std::make_unique<OurUtf16Engine>();
}

}  // namespace quippa::bench
